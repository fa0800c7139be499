#pragma once
// The 8-bit character set in which the listing's bytes are shown: Windows-1252. Bytes 128 to
// 159 are its typographic characters; its five unassigned codes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the control characters of the same number, so every byte has a character.

#include <QString>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

char16_t Cp1252ToUnicode(unsigned char byte);
// The byte of a character in the set; false for a character the set does not have.
bool UnicodeToCp1252(char16_t c, unsigned char& byte);
// The byte of the character's lower-case form, where the set has it; the byte itself otherwise.
unsigned char FoldCase1252(unsigned char byte);
// Writes the bytes as characters from `out` on; returns the end of what was written.
QChar* WriteAsQChars(QChar* out, std::string_view bytes);

// What is shown of a listing line: the bytes before its first zero byte.
std::string_view ShownPart(std::string_view line);

// A listing line as the output shows it: up to its first character of code 0.
QString LineToQString(std::string_view line);
// Every byte as its character in UTF-8, a zero byte too (as U+0000), appended to out.
void AppendBytesAsUtf8(std::string& out, std::string_view bytes);
// The same line in UTF-8, appended to out.
void AppendLineAsUtf8(std::string& out, std::string_view line);
// The same, written from `out` on, which has room for Utf8Room(the line's size) bytes;
// returns the end of what was written.
constexpr size_t Utf8Room(size_t bytes) {
  return 3 * bytes + 8;
}
char* WriteLineAsUtf8(char* out, std::string_view line);

// True when one of the word's eight bytes is 0 or 128 and above: the end of a run of bytes that
// are their own UTF-8. The lowest set bit marks the first such byte in memory (on a
// little-endian machine).
constexpr uint64_t NotPlainAscii(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  return (((word - kOnes) & ~word) | word) & kHighBits;
}

// The same as WriteLineAsUtf8, made without a call for a line of 8 to 32 plain ASCII bytes, as
// most of a listing's texts are: its bytes are tested and copied in four overlapping words.
inline char* WriteShortLineAsUtf8(char* out, std::string_view line) {
  const size_t size = line.size();
  if (size >= 8 && size <= 32) {
    const char* at = line.data();
    // Four words that cover the line: from its start, about its middle, to its end.
    const size_t second = size >= 16 ? size / 2 - 8 : 0;
    const size_t third = size >= 16 ? size / 2 : size - 8;
    uint64_t first = 0, middle = 0, later = 0, last = 0;
    std::memcpy(&first, at, 8);
    std::memcpy(&middle, at + second, 8);
    std::memcpy(&later, at + third, 8);
    std::memcpy(&last, at + size - 8, 8);
    if ((NotPlainAscii(first) | NotPlainAscii(middle) | NotPlainAscii(later) |
         NotPlainAscii(last)) == 0) {
      // Each word goes back where it came from; the overlaps write the same bytes twice.
      std::memcpy(out, &first, 8);
      std::memcpy(out + second, &middle, 8);
      std::memcpy(out + third, &later, 8);
      std::memcpy(out + size - 8, &last, 8);
      return out + size;
    }
  }
  return WriteLineAsUtf8(out, line);
}
