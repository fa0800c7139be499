#pragma once
// The 8-bit character set in which the listing's bytes are shown: Windows-1252. Bytes 128 to
// 159 are its typographic characters; its five unassigned codes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the control characters of the same number, so every byte has a character.

#include <QString>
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
