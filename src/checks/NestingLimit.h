#pragma once
// How deep the JSON document nests lists. Chunks deeper still are written among the chunks of
// the last list that nests, each with its depth and its parent's offset; the nesting rule
// warns of them, so that a script knows where the document stops nesting.

#include <cstdint>

namespace brisquen {

constexpr uint32_t kJsonNestedLists = 64;

}  // namespace brisquen
