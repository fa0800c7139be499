#pragma once
// Numbers as the windows write them: offsets as the listing writes them, counts with their
// nouns as the findings word them.

#include <QString>
#include <cstdint>

#include "checks/Findings.h"
#include "platform/Format.h"

namespace brisquen {

// At least eight upper-case hexadecimal digits.
inline QString OffsetText(uint64_t offset) {
  char digits[24];
  return QString::fromLatin1(digits, WriteHexAtLeast8(digits, offset) - digits);
}

inline QString CountText(uint64_t count, const char* one, const char* many) {
  return QString::fromStdString(Count(count, one, many));
}

}  // namespace brisquen
