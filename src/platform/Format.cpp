#include "platform/Format.h"

#include <QLocale>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace {
char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
}  // namespace

// Every byte as its two upper-case hexadecimal digits: an offset costs four look-ups.
constexpr auto kHexPairs = [] {
  std::array<char, 512> pairs{};
  for (int byte = 0; byte < 256; ++byte) {
    pairs[static_cast<size_t>(2 * byte)] = kHexDigits[byte >> 4];
    pairs[static_cast<size_t>(2 * byte + 1)] = kHexDigits[byte & 0xF];
  }
  return pairs;
}();

namespace {
// The eight digits of a 32-bit value worked out side by side in one 64-bit word: the offsets of
// a listing of a million chunks are most of its numbers.
void WriteHex8Swar(char* out, uint32_t value) {
  uint64_t nibbles = value;
  nibbles = (nibbles | nibbles << 16) & 0x0000FFFF0000FFFFu;
  nibbles = (nibbles | nibbles << 8) & 0x00FF00FF00FF00FFu;
  nibbles = (nibbles | nibbles << 4) & 0x0F0F0F0F0F0F0F0Fu;  // byte k holds nibble k
  // '0' + n, and 7 more for the letters ('A' - '0' - 10).
  const uint64_t letters = ((nibbles + 0x0606060606060606u) >> 4) & 0x0101010101010101u;
  const uint64_t digits = nibbles + 0x3030303030303030u + letters * 7;
  // The highest nibble is written first.
  const uint64_t inOrder = __builtin_bswap64(digits);
  std::memcpy(out, &inOrder, 8);
}
}  // namespace

char* WriteHex(char* out, uint64_t value, int digits) {
  if constexpr (std::endian::native == std::endian::little) {
    if (digits == 8) {
      WriteHex8Swar(out, static_cast<uint32_t>(value));
      return out + 8;
    }
  }
  int i = digits;
  for (; i >= 2; i -= 2, value >>= 8)
    std::memcpy(out + i - 2, &kHexPairs[2 * static_cast<size_t>(value & 0xFF)], 2);
  if (i == 1) out[0] = kHexDigits[value & 0xF];
  return out + digits;
}

char* WriteHexAtLeast8(char* out, uint64_t value) {
  // 0x123456789 has a bit above the low 32, so it takes nine digits. Stopping at 16 also keeps the
  // shift below 64, where it would be undefined.
  int digits = 8;
  while (digits < 16 && (value >> (4 * digits)) != 0) ++digits;
  return WriteHex(out, value, digits);
}

char* WriteDecimal(char* out, int64_t value) {
  // The longest value, -9223372036854775808, takes exactly 20 characters, so the conversion cannot
  // run out of room.
  return std::to_chars(out, out + 20, value).ptr;
}

char* WriteUnsignedDecimal(char* out, uint64_t value) {
  return std::to_chars(out, out + 20, value).ptr;
}

void AppendHex(std::string& out, uint32_t value, int digits) {
  // The array holds eight characters, so digits must not exceed 8.
  char text[8];
  out.append(text, WriteHex(text, value, digits));
}

void AppendHex8(std::string& out, uint32_t value) {
  AppendHex(out, value, 8);
}

void AppendDecimal(std::string& out, int64_t value) {
  char text[20];
  out.append(text, WriteDecimal(text, value));
}

void AppendUnsignedDecimal(std::string& out, uint64_t value) {
  char text[20];
  out.append(text, WriteUnsignedDecimal(text, value));
}

// For 1 / 4, 20 / 4 is 5 and (5 + 1) / 2 is 3 tenths: "0.3".
std::string FormatFixed1(uint64_t numerator, uint64_t denominator, char separator) {
  // Tenths rounded half up: floor((floor(20 * n / d) + 1) / 2), exact in integers.
  const uint64_t tenths = (numerator * 20 / denominator + 1) / 2;
  std::string out;
  AppendDecimal(out, static_cast<int64_t>(tenths / 10));
  out += separator;
  out += static_cast<char>('0' + static_cast<int>(tenths % 10));
  return out;
}

char LocaleDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return (point.size() == 1 && point[0].unicode() < 128) ? static_cast<char>(point[0].unicode())
                                                         : '.';
}

std::string_view TrimControl(std::string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.substr(first, last - first);
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}
