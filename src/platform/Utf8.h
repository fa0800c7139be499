#pragma once
// Reading text as UTF-8: which bytes form a well-formed sequence.

#include <cstddef>
#include <string_view>

// The length of the well-formed UTF-8 sequence at the start of `text`, 0 when there is none:
// no overlong forms, no surrogates, nothing past U+10FFFF.
size_t Utf8SequenceLength(std::string_view text);
// The code of the well-formed sequence of `length` bytes at the start of `text`.
char32_t Utf8CodeOf(std::string_view text, size_t length);
