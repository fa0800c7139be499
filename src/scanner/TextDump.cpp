#include <algorithm>
#include <cstring>
#include <new>

#include "platform/CheckedMath.h"
#include "scanner/ChunkScanner.h"

namespace brisquen {

bool ChunkScanner::DumpText(int32_t count) {
  if (count <= 0) return true;
  // The text once had a zero byte added after the body to end it; the count is checked as
  // that sum was.
  CheckedAddI32(count, 1);
  if (count > S.AviFile.Remaining()) return DecoderReadError();
  // The line ends at the body's first zero byte, so reading stops in the piece that holds
  // it: a huge body of zeros costs one piece, not its size. The walk then jumps over the rest
  // with the chunk.
  const std::span<unsigned char> buffer = DumpBuffer();
  std::string text;
  for (int64_t done = 0; done < count;) {
    const int64_t piece = std::min<int64_t>(static_cast<int64_t>(buffer.size()), count - done);
    if (S.AviFile.Read(buffer.data(), piece) != piece) return DecoderReadError();
    const auto* zero = static_cast<const unsigned char*>(
        std::memchr(buffer.data(), 0, static_cast<size_t>(piece)));
    const size_t length =
        zero ? static_cast<size_t>(zero - buffer.data()) : static_cast<size_t>(piece);
    try {
      text.append(reinterpret_cast<const char*>(buffer.data()), length);
    } catch (const std::bad_alloc&) {
      NoteErrorLine(ErrorLineCause::NoMemory);
      AppendLine(Line.Error(S.Indent, "could not get memory"));
      return false;
    }
    done += piece;
    if (zero != nullptr) break;
    if (done < count && !LetWindowWork()) return false;
  }
  if (!RecordDecoderPosition()) return false;
  AppendLine(Line.Field(S.Indent, text));
  return true;
}

}  // namespace brisquen
