#include "platform/Charset1252.h"

#include <array>
#include <bit>
#include <cstdint>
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
static_assert(sizeof(Utf8Sequence) == 4);

constexpr char16_t CodePointOf(unsigned char byte) {
  return (byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : char16_t{byte};
}

// Made when the program is compiled: a table behind a guard would be asked for it on every
// line of a listing.
constexpr std::array<Utf8Sequence, 256> kUtf8Table = [] {
  std::array<Utf8Sequence, 256> t{};
  for (int byte = 0; byte < 256; ++byte) {
    const char16_t c = CodePointOf(static_cast<unsigned char>(byte));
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

const std::array<unsigned char, 256>& FoldTable() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int byte = 0; byte < 256; ++byte) {
      const auto b = static_cast<unsigned char>(byte);
      unsigned char lower = b;
      if (!UnicodeToCp1252(QChar(Cp1252ToUnicode(b)).toLower().unicode(), lower)) lower = b;
      t[b] = lower;
    }
    return t;
  }();
  return table;
}

}  // namespace

bool UnicodeToCp1252(char16_t c, unsigned char& byte) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    byte = static_cast<unsigned char>(c);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == c) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

unsigned char FoldCase1252(unsigned char byte) {
  return FoldTable()[byte];
}

char16_t Cp1252ToUnicode(unsigned char byte) {
  return CodePointOf(byte);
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

char* WriteLineAsUtf8(char* out, std::string_view line) {
  // Nearly every line is plain ASCII: runs of such bytes are found eight at a time and copied
  // whole, and only the others go through the table.
  const auto notPlain = NotPlainAscii;
  const auto& table = kUtf8Table;
  const char* at = line.data();
  const char* const end = at + line.size();
  // The room for three bytes a byte lets a word be stored before it is known to be plain.
  if (line.size() >= 8) {
    uint64_t word = 0;
    for (; end - at >= 8; at += 8, out += 8) {
      std::memcpy(&word, at, 8);
      std::memcpy(out, &word, 8);
      if (const uint64_t mask = notPlain(word)) {
        const int plainBytes = std::countr_zero(mask) / 8;
        at += plainBytes;
        out += plainBytes;
        break;
      }
    }
    if (at == end) return out;
    // Fewer than eight bytes left after plain words: the last eight bytes of the line overlap
    // them, and plain bytes were written one for one, so they can be written over in place.
    if (end - at < 8 && notPlain(word) == 0) {
      std::memcpy(&word, end - 8, 8);
      if (notPlain(word) == 0) {
        std::memcpy(out - (8 - (end - at)), &word, 8);
        return out + (end - at);
      }
    }
  }
  for (; at < end; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if (byte == 0) break;  // a line is shown up to its first zero byte
    // The whole entry is stored, its length byte too: the next character writes over it.
    std::memcpy(out, &table[byte], sizeof(Utf8Sequence));
    out += table[byte].length;
  }
  return out;
}

void AppendBytesAsUtf8(std::string& out, std::string_view bytes) {
  const auto& table = kUtf8Table;
  for (const char byte : bytes) {
    const Utf8Sequence& s = table[static_cast<unsigned char>(byte)];
    out.append(s.bytes, s.length);
  }
}

void AppendLineAsUtf8(std::string& out, std::string_view line) {
  const size_t old = out.size();
  out.resize(old + Utf8Room(line.size()));
  out.resize(static_cast<size_t>(WriteLineAsUtf8(out.data() + old, line) - out.data()));
}
