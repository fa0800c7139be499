#pragma once
// Bytes of a file turned into text for people, in one place for every reading and every view
// (the listing on a terminal, --check, --mend, the structure window's tree and findings).
// Ids are shown byte for byte in Windows-1252, as the listing shows them; texts (INFO items,
// stream names) are read as UTF-8 when their bytes are valid UTF-8, as most current writers
// write them, and as Windows-1252 otherwise. Controls are shown as escapes: a terminal would
// act on them (ESC starting a sequence that retitles, recolours or rewrites the screen, a
// carriage return, a bell) and a widget would show nothing or a box. JSON keeps its own
// escaping.

#include <cstdint>
#include <string>
#include <string_view>

namespace brisquen {

// The four id bytes in UTF-8, zero bytes kept.
std::string IdAsUtf8(uint32_t id);
// A text body: up to its first zero byte, as UTF-8 when valid, else as Windows-1252.
std::string TextAsUtf8(std::string_view bytes);

// The C0 controls, DEL and the C1 controls (U+0080 to U+009F).
constexpr bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The marks and overrides that set the direction of text (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069). A window lays text out by them as their writers meant; on a
// terminal, and in a report that is read there, an override in a name reverses what follows
// it, so that one name or message passes for another.
constexpr bool IsDirectionControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// What a terminal would act on: on one, every such code is shown as an escape.
constexpr bool EscapedOnTerminal(char32_t c) {
  return IsControl(c) || IsDirectionControl(c);
}

// A tab is a control like any other, except in the listing, whose lines stay byte for byte as
// they always were: there it stays a tab.
enum class Tabs { Escaped, Kept };
// Where the text is shown: in a window, or on a terminal (and in the reports and messages of
// the command line, wherever they go).
enum class ShownOn { Window, Terminal };

// Appends UTF-8 text with every control written as a backslash, an x and the two upper-case
// hexadecimal digits of its code: ESC as \x1B, U+0085 as \x85. A byte that is not part of
// well-formed UTF-8 is written the same way, as \x plus its value. For a terminal the
// direction controls are escapes too, a backslash, a u and the four digits of their code:
// U+202E as \u202E. Everything else, a backslash included, is appended as it is.
void AppendVisible(std::string& out, std::string_view utf8, Tabs tabs = Tabs::Escaped,
                   ShownOn shownOn = ShownOn::Window);
// A name from the file system or the command line, or a message that holds one, as the command
// line shows it: read as TextAsUtf8 reads a text, every control an escape, for a terminal.
std::string VisibleOnTerminal(std::string_view text);
// The same, as a text of its own, for a window.
std::string VisibleText(std::string_view utf8);
// Bytes shown as the listing shows them (Windows-1252), in UTF-8, controls as escapes.
std::string VisibleBytes(std::string_view bytes);

}  // namespace brisquen
