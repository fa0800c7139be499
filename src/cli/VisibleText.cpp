#include "cli/VisibleText.h"

namespace brisquen {

namespace {

void AppendEscape(std::string& out, unsigned code) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[(code >> 4) & 0xF];
  out += kDigits[code & 0xF];
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, 0 when it is none.
size_t SequenceLength(std::string_view text) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (!IsContinuation(at(i))) return 0;
  return length;
}

}  // namespace

void AppendVisible(std::string& out, std::string_view utf8) {
  while (!utf8.empty()) {
    const size_t length = SequenceLength(utf8);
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
    if (IsTerminalControl(code))
      AppendEscape(out, code);
    else
      out.append(utf8.substr(0, length));
    utf8.remove_prefix(length);
  }
}

}  // namespace brisquen
