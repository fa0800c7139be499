#include <algorithm>

#include "scanner/BodyDecoders.h"

namespace brisquen {

void DumpHex(ChunkReader& reader, LineSink& sink, int32_t count) {
  if (count <= 0) return;
  // A size read from a damaged file may be huge: what the file cannot deliver is a read
  // error before anything is read.
  if (count > reader.Remaining()) {
    reader.DecoderReadError();
    return;
  }
  // Read and shown a piece at a time, and the window works between its lines, however large
  // the body.
  const std::span<unsigned char> buffer = reader.DumpBuffer(count);
  for (int64_t done = 0; done < count;) {
    const int64_t piece = std::min<int64_t>(static_cast<int64_t>(buffer.size()), count - done);
    if (!reader.ReadExactly(buffer.data(), piece)) {
      reader.DecoderReadError();
      return;
    }
    if (!reader.RecordDecoderPosition()) return;
    for (int64_t at = 0; at < piece; at += 16) {
      sink.Append(sink.Line.HexDump(sink.Indent, buffer.data() + at,
                                    static_cast<size_t>(std::min<int64_t>(16, piece - at))));
      if (!sink.LetWindowWork() || sink.StopAsked()) return;
    }
    done += piece;
  }
}

}  // namespace brisquen
