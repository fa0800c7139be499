#pragma once
// Offsets in the listing: the one a person types to go to, and the ones that lines start with,
// which the store keeps beside the lines.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "outputbox/LineStore.h"

namespace brisquen {

// An offset typed in hexadecimal: blanks around it, an optional "0x" before it or "h" after
// it, up to sixteen digits of either case. Nothing for anything else.
std::optional<uint64_t> ParseHexOffset(std::string_view text);

// The line of the last chunk that starts at or before the offset: of the lines that start
// with an offset, the one with the greatest offset not past it (the first of them where
// several have it). Nothing when every line starts later, or none starts with an offset.
std::optional<size_t> LineAtOffset(const LineStore& lines, uint64_t offset);

}  // namespace brisquen
