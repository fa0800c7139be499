#include "platform/Charset1252.h"

#include <array>
#include <cstring>

namespace {
// 0x80 to 0x9F; the rest of the set equals its code point.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct Utf8Sequence {
  char bytes[3];
  unsigned char length;
};

const std::array<Utf8Sequence, 256>& Utf8Table() {
  static const std::array<Utf8Sequence, 256> table = [] {
    std::array<Utf8Sequence, 256> t{};
    for (int byte = 0; byte < 256; ++byte) {
      const char16_t c = Cp1252ToUnicode(static_cast<unsigned char>(byte));
      Utf8Sequence& s = t[static_cast<size_t>(byte)];
      if (c < 0x80) {
        s = {{static_cast<char>(c), 0, 0}, 1};
      } else if (c < 0x800) {
        s = {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0}, 2};
      } else {
        s = {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))},
             3};
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
  return (byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : char16_t{byte};
}

QChar* WriteAsQChars(QChar* out, std::string_view bytes) {
  for (const char c : bytes) *out++ = QChar(Cp1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string_view ShownPart(std::string_view line) {
  // An empty view may have no data at all, which memchr must not be given.
  if (line.empty()) return line;
  const void* zero = std::memchr(line.data(), 0, line.size());
  return zero == nullptr
             ? line
             : line.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - line.data()));
}

QString LineToQString(std::string_view line) {
  line = ShownPart(line);
  QString text(static_cast<qsizetype>(line.size()), Qt::Uninitialized);
  WriteAsQChars(text.data(), line);
  return text;
}

void AppendLineAsUtf8(std::string& out, std::string_view line) {
  const auto& table = Utf8Table();
  for (const char c : ShownPart(line)) {
    const Utf8Sequence& s = table[static_cast<unsigned char>(c)];
    out.append(s.bytes, s.length);
  }
}
