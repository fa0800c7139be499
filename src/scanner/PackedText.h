#pragma once
// A line's text that can also be handed over packed: a few bytes and the function that spells
// the text out from them. A hex dump line is sixty-seven characters made from at most sixteen
// bytes, an index field line twenty made from five: whoever keeps millions of lines (the
// output box) keeps the bytes, and spells out only the lines it shows, copies or searches.

#include <cstddef>
#include <cstdint>

// The most characters an unpacked text has.
constexpr size_t kMostUnpackedText = 256;

struct PackedText {
  // Writes the text from `out` on (at most kMostUnpackedText characters); returns its end.
  // It must be a function that lives as long as the program: a keeper of lines may call it
  // at any time.
  using Unpack = char* (*)(const unsigned char* bytes, size_t count, char* out);
  Unpack unpack = nullptr;
  const unsigned char* bytes = nullptr;
  uint8_t count = 0;

  explicit operator bool() const { return unpack != nullptr; }
};
