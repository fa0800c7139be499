#pragma once

#include <cstdint>
#include <string>

namespace brisquen {

// The display name of a wave format tag; a tag without a name gives "Unknown format " and the
// tag in four upper-case hexadecimal digits. Never empty.
std::string WaveFormatName(uint16_t tag);

}  // namespace brisquen
