#include <cstring>
#include <memory>
#include <new>

#include "platform/CheckedMath.h"
#include "scanner/ChunkScanner.h"
#include "scanner/LineForms.h"

namespace brisquen {

bool ChunkScanner::DumpText(int32_t count) {
  if (count <= 0) return true;
  // One byte more than the body, zero, ends the text of a body that holds no zero byte.
  const int32_t bufferSize = CheckedAddI32(count, 1);
  if (count > S.AviFile.Remaining()) return DecoderReadError();
  std::unique_ptr<char[]> buffer;
  try {
    buffer = std::make_unique<char[]>(static_cast<size_t>(bufferSize));
  } catch (const std::bad_alloc&) {
    AppendLine(Line.Error(S.Indent, "could not get memory"));
    return false;
  }
  if (S.AviFile.Read(buffer.get(), count) != count) return DecoderReadError();
  if (!RecordDecoderPosition()) return false;
  AppendLine(Line.Field(S.Indent, std::string_view(buffer.get(), std::strlen(buffer.get()))));
  return true;
}

}  // namespace brisquen
