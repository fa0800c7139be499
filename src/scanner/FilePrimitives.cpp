#include <cstring>
#include <limits>

#include "decoders/LittleEndian.h"
#include "scanner/ChunkScanner.h"
#include "scanner/LineForms.h"

namespace brisquen {

namespace {
constexpr int64_t kTwoGiB = int64_t{1} << 31;
}

bool ChunkScanner::FailWith(std::string_view message) {
  S.AviFile.Close();
  AppendLine(Line.Error(S.Indent, message));
  return false;
}

bool ChunkScanner::FileTooLargeToGoOn() {
  return S.AviFile.Size() >= kTwoGiB;
}

bool ChunkScanner::StopAtSizeLimit() {
  return FailWith("Listing stops at the 2 GiB limit");
}

bool ChunkScanner::PositionUnrecordable(int64_t position) {
  return position < 0 ? FailWith("FilePos error") : StopAtSizeLimit();
}

bool ChunkScanner::ReadChunkId() {
  if (S.AviFile.Read(S.ChunkId, 4) != 4) return FailWith("Read error");
  return RecordPosition(S.AviFile.Position(), S.CurPos);
}

bool ChunkScanner::ReadChunkSize() {
  unsigned char bytes[4];
  if (S.AviFile.Read(bytes, 4) != 4) return FailWith("Read error");
  S.ChunkSize = Le32At(bytes);
  if (!RecordPosition(S.AviFile.Position(), S.CurPos)) return false;
  S.DataPos = static_cast<uint32_t>(S.CurPos);
  return true;
}

bool ChunkScanner::SeekTo(int32_t position) {
  if (!S.AviFile.Seek(position)) return FailWith("Seek error");
  return RecordPosition(S.AviFile.Position(), S.CurPos);
}

}  // namespace brisquen
