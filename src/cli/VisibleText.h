#pragma once
// Text from a file, made safe to show on a terminal: the characters a terminal would act on
// instead of showing (ESC starting a sequence that retitles, recolours or rewrites the screen,
// a carriage return, a bell) are written as visible escapes.

#include <string>
#include <string_view>

namespace brisquen {

// The C0 controls other than tab, DEL and the C1 controls (U+0080 to U+009F).
constexpr bool IsTerminalControl(char32_t c) {
  return (c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F);
}

// Appends UTF-8 text with every terminal control written as a backslash, an x and the two
// upper-case hexadecimal digits of its code: ESC as \x1B, U+0085 as \x85. A byte that is not
// part of well-formed UTF-8 is written the same way, as \x plus its value. Everything else,
// a backslash included, is appended as it is.
void AppendVisible(std::string& out, std::string_view utf8);

}  // namespace brisquen
