#include "shell/ScanProgress.h"

#include <algorithm>

#include "shell/NumberTexts.h"

namespace brisquen {

namespace {
QString HexOffset(int64_t offset) {
  return QStringLiteral("0x") + OffsetText(static_cast<uint64_t>(offset));
}
}  // namespace

QString ScanProgressNote(int64_t position, int64_t size) {
  position = std::max<int64_t>(0, position);
  if (size <= 0) return HexOffset(position);
  // A walk may jump past the end of a file; the share stops at all of it.
  const int64_t percent = std::min<int64_t>(
      100, static_cast<int64_t>(static_cast<double>(position) * 100.0 / static_cast<double>(size)));
  return QStringLiteral("%1 of %2, %3%").arg(HexOffset(position), HexOffset(size)).arg(percent);
}

}  // namespace brisquen
