#include "cli/VisibleText.h"

#include "platform/Utf8.h"

namespace brisquen {

namespace {

void AppendEscape(std::string& out, unsigned code) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[(code >> 4) & 0xF];
  out += kDigits[code & 0xF];
}

}  // namespace

void AppendVisible(std::string& out, std::string_view utf8) {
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
    if (IsTerminalControl(code))
      AppendEscape(out, code);
    else
      out.append(utf8.substr(0, length));
    utf8.remove_prefix(length);
  }
}

}  // namespace brisquen
