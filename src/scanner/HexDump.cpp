#include <algorithm>

#include "scanner/ChunkScanner.h"

namespace brisquen {

void ChunkScanner::DumpHex(int32_t count) {
  if (count <= 0) return;
  // A size read from a damaged file may be huge: what the file cannot deliver is a read
  // error before anything is read.
  if (count > S.AviFile.Remaining()) {
    DecoderReadError();
    return;
  }
  // Read and shown a piece at a time: the memory of a dump does not depend on the body's
  // size, and the window works between its lines, however large the body.
  const std::span<unsigned char> buffer = DumpBuffer();
  for (int64_t done = 0; done < count;) {
    const int64_t piece = std::min<int64_t>(static_cast<int64_t>(buffer.size()), count - done);
    if (S.AviFile.Read(buffer.data(), piece) != piece) {
      DecoderReadError();
      return;
    }
    if (!RecordDecoderPosition()) return;
    for (int64_t at = 0; at < piece; at += 16) {
      AppendLine(Line.HexDump(S.Indent, buffer.data() + at,
                              static_cast<size_t>(std::min<int64_t>(16, piece - at))));
      if (!LetWindowWork()) return;
    }
    done += piece;
  }
}

std::span<unsigned char> ChunkScanner::DumpBuffer() {
  if (dumpBuffer_.empty()) dumpBuffer_.resize(kDumpPiece);
  return dumpBuffer_;
}

}  // namespace brisquen
