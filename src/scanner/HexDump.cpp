#include <algorithm>
#include <memory>
#include <new>

#include "scanner/ChunkScanner.h"
#include "scanner/LineForms.h"

namespace brisquen {

void ChunkScanner::DumpHex(int32_t count) {
  if (count <= 0) return;
  // A size read from a damaged file may be huge: what the file cannot deliver is a read
  // error without first asking for the memory.
  if (count > S.AviFile.Remaining()) {
    DecoderReadError();
    return;
  }
  std::unique_ptr<unsigned char[]> buffer;
  try {
    buffer = std::make_unique_for_overwrite<unsigned char[]>(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return;
  }
  if (S.AviFile.Read(buffer.get(), count) != count) {
    DecoderReadError();
    return;
  }
  if (!RecordDecoderPosition()) return;
  for (int32_t at = 0; at < count; at += 16) {
    AppendLine(
        Line.HexDump(S.Indent, buffer.get() + at, static_cast<size_t>(std::min(16, count - at))));
    if (!LetWindowWork()) return;
  }
}

}  // namespace brisquen
