#include "decoders/TextBytes.h"

#include "decoders/FourCC.h"
#include "platform/Charset1252.h"
#include "platform/Format.h"
#include "platform/Utf8.h"

namespace brisquen {

namespace {

void AppendEscape(std::string& out, unsigned code) {
  out += "\\x";
  AppendHex(out, code, 2);
}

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
  bytes = ShownPart(bytes);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string text;
  AppendBytesAsUtf8(text, bytes);
  return text;
}

void AppendVisible(std::string& out, std::string_view utf8, Tabs tabs) {
  while (!utf8.empty()) {
    const size_t length = Utf8SequenceLength(utf8);
    const auto lead = static_cast<unsigned char>(utf8[0]);
    if (length == 0) {
      AppendEscape(out, lead);
      utf8.remove_prefix(1);
      continue;
    }
    // Every control is a single byte or, for the C1 controls, the two bytes C2 80 to C2 9F.
    const unsigned code = length == 1    ? lead
                          : lead == 0xC2 ? 0x80u | (static_cast<unsigned char>(utf8[1]) & 0x3Fu)
                                         : 0x100u;
    if (IsControl(code) && !(code == '\t' && tabs == Tabs::Kept))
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

std::string VisibleBytes(std::string_view bytes) {
  std::string utf8;
  AppendBytesAsUtf8(utf8, bytes);
  std::string visible;
  visible.reserve(utf8.size());
  AppendVisible(visible, utf8);
  return visible;
}

}  // namespace brisquen
