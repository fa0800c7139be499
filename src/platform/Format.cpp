#include "platform/Format.h"

#include <QLocale>
#include <charconv>

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
}  // namespace

void AppendHex(std::string& out, uint32_t value, int digits) {
  char text[8];
  for (int i = digits - 1; i >= 0; --i) {
    text[i] = kHexDigits[value & 0xF];
    value >>= 4;
  }
  out.append(text, static_cast<size_t>(digits));
}

size_t WriteHexAtLeast8(char* out, uint64_t value) {
  size_t digits = 8;
  while (digits < 16 && (value >> (4 * digits)) != 0) ++digits;
  for (size_t i = digits; i-- > 0; value >>= 4) out[i] = kHexDigits[value & 0xF];
  return digits;
}

void AppendHex8(std::string& out, uint32_t value) {
  AppendHex(out, value, 8);
}

void AppendDecimal(std::string& out, int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void AppendUnsignedDecimal(std::string& out, uint64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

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
