#pragma once
// Numbers as the windows write them: offsets as the listing writes them, sizes in decimal and
// hexadecimal, counts with their nouns as the findings word them.

#include <QString>
#include <cstdint>
#include <string>

#include "checks/Findings.h"
#include "platform/Format.h"

namespace brisquen {

// At least eight upper-case hexadecimal digits.
inline QString OffsetText(uint64_t offset) {
  char digits[24];
  return QString::fromLatin1(digits, WriteHexAtLeast8(digits, offset) - digits);
}

// "0x0000012C": an offset or a size in hexadecimal, as a script reads it.
inline std::string PrefixedHex(uint64_t value) {
  return "0x" + OffsetText(value).toStdString();
}

// " (0x4D2)": a number's hexadecimal digits, to stand beside its decimal ones.
inline QString HexAside(uint64_t value) {
  return QStringLiteral(" (0x") + QString::number(value, 16).toUpper() + QLatin1Char(')');
}
// "1234 (0x4D2)": sizes are compared with both, with offsets in hexadecimal and with counts.
inline QString SizeText(uint64_t size) {
  return QString::number(size) + HexAside(size);
}

inline QString CountText(uint64_t count, const char* one, const char* many) {
  return QString::fromStdString(CountedNoun(count, one, many));
}

}  // namespace brisquen
