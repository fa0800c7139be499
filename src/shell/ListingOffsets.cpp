/*
 * Reads a typed hexadecimal offset and finds the listing line that belongs to an offset, with an
 * empty optional as the answer when there is none.
 */
#include "shell/ListingOffsets.h"

#include "platform/Format.h"

namespace brisquen {

namespace {
std::optional<uint64_t> ParseHexDigits(std::string_view digits) {
  // Sixteen digits fill 64 bits exactly, so the shift below never loses any.
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  uint64_t value = 0;
  for (const char c : digits) {
    int digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return value;
}
}  // namespace

std::optional<uint64_t> ParseHexOffset(std::string_view text) {
  text = TrimControl(text);
  // Only one of the two marks is removed: "0x1F" and "1Fh" both give 31, but "0x1Fh" fails on its
  // h. A bare "0x" fails too.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  else if (!text.empty() && (text.back() == 'h' || text.back() == 'H'))
    text.remove_suffix(1);
  return ParseHexDigits(text);
}

std::optional<size_t> LineAtOffset(const LineStore& lines, uint64_t offset) {
  // Every line is looked at: the walk's lines mostly go forwards, but not always.
  std::optional<size_t> best;
  uint64_t bestOffset = 0;
  for (size_t line = 0; line < lines.Count(); ++line) {
    const std::optional<uint64_t> start = lines.OffsetOf(line);
    // Keeps the greatest start not beyond the offset, and the first line among equals. With starts
    // 0x10, 0x40 and 0x20, offset 0x30 yields the third line.
    if (!start || *start > offset || (best && *start <= bestOffset)) continue;
    best = line;
    bestOffset = *start;
  }
  return best;
}

}  // namespace brisquen
