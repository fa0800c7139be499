#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/CheckedMath.h"
#include "scanner/BodyDecoders.h"

namespace brisquen {

bool DumpText(ChunkReader& reader, LineSink& sink, int32_t count) {
  if (count <= 0) return true;
  // The text once had a zero byte added after the body to end it; the count is checked as
  // that sum was.
  CheckedAddI32(count, 1);
  if (count > reader.Remaining()) return reader.DecoderReadError();
  // The line ends at the body's first zero byte, so reading stops in the piece that holds
  // it: a huge body of zeros costs one piece, not its size. The walk then jumps over the rest
  // with the chunk.
  const std::span<unsigned char> buffer = reader.DumpBuffer(count);
  std::string text;
  for (int64_t done = 0; done < count;) {
    const int64_t piece = std::min<int64_t>(static_cast<int64_t>(buffer.size()), count - done);
    if (!reader.ReadExactly(buffer.data(), piece)) return reader.DecoderReadError();
    const auto* zero = static_cast<const unsigned char*>(
        std::memchr(buffer.data(), 0, static_cast<size_t>(piece)));
    const size_t length =
        zero ? static_cast<size_t>(zero - buffer.data()) : static_cast<size_t>(piece);
    try {
      text.append(reinterpret_cast<const char*>(buffer.data()), length);
    } catch (const std::bad_alloc&) {
      return sink.Error(ErrorLineCause::NoMemory);
    }
    done += piece;
    if (zero != nullptr) break;
    if (done < count && !sink.LetWindowWork()) return false;
  }
  if (!reader.RecordDecoderPosition()) return false;
  sink.Append(sink.Line.Field(sink.Indent, text));
  return true;
}

}  // namespace brisquen
