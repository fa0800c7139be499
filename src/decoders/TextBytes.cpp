/*
 * Reads a file's bytes as UTF-8 or Windows-1252 and then writes the codes that should not act on a
 * display as escapes. The functions for names and texts first bring their input to UTF-8 where it
 * may not be, and all escaping goes through AppendVisible.
 */
#include "decoders/TextBytes.h"

#include "decoders/FourCC.h"
#include "platform/Charset1252.h"
#include "platform/Format.h"
#include "platform/Utf8.h"

namespace brisquen {

namespace {

// ESC as \x1B: a code below 0x100 in two digits; one above in four, U+202E as \u202E.
void AppendEscape(std::string& out, char32_t code) {
  const int digits = code < 0x100 ? 2 : 4;
  out += digits == 2 ? "\\x" : "\\u";
  AppendHex(out, code, digits);
}

// An empty text counts as valid; a sequence length of 0 marks bytes that are not well-formed.
bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t length = Utf8SequenceLength(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}
}  // namespace

std::string IdAsUtf8(uint32_t id) {
  std::string text;
  AppendBytesAsUtf8(text, FourCCToStr(id));
  return text;
}

std::string TextAsUtf8(std::string_view bytes) {
  // Cut first, so that bytes after the end of the text cannot decide how it is read.
  bytes = ShownPart(bytes);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string text;
  AppendBytesAsUtf8(text, bytes);
  return text;
}

void AppendVisible(std::string& out, std::string_view utf8, Tabs tabs, ShownOn shownOn) {
  while (!utf8.empty()) {
    const size_t length = Utf8SequenceLength(utf8);
    if (length == 0) {
      // Without the cast a negative char would become a huge code and get the four-digit form.
      // Only one byte is dropped, so the next may start a sequence.
      AppendEscape(out, static_cast<unsigned char>(utf8[0]));
      utf8.remove_prefix(1);
      continue;
    }
    const char32_t code = Utf8CodeOf(utf8, length);
    if ((IsControl(code) && !(code == '\t' && tabs == Tabs::Kept)) ||
        (IsDirectionControl(code) && shownOn == ShownOn::Terminal))
      AppendEscape(out, code);
    else
      out.append(utf8.substr(0, length));
    utf8.remove_prefix(length);
  }
}

std::string VisibleText(std::string_view utf8) {
  std::string visible;
  AppendVisible(visible, utf8);
  return visible;
}

std::string VisibleOnTerminal(std::string_view text) {
  std::string visible;
  AppendVisible(visible, TextAsUtf8(text), Tabs::Escaped, ShownOn::Terminal);
  return visible;
}

std::string VisibleBytes(std::string_view bytes) {
  std::string utf8;
  AppendBytesAsUtf8(utf8, bytes);
  std::string visible;
  visible.reserve(utf8.size());
  AppendVisible(visible, utf8);
  return visible;
}

}  // namespace brisquen
