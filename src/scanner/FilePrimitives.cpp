/*
 * Steps a walk takes on the open file: read an id, read a size, seek, with each success ending by
 * recording the file's new position. A failed read or seek writes an error line, closes the file
 * and returns false for the caller to pass on.
 */
#include <cstring>
#include <limits>

#include "decoders/LittleEndian.h"
#include "platform/CheckedMath.h"
#include "scanner/ChunkScanner.h"
#include "scanner/LineForms.h"

namespace brisquen {

bool ChunkScanner::FailWith(ErrorLineCause cause, std::string_view message, int osError) {
  NoteErrorLine(cause, osError);
  S.AviFile.Close();
  AppendLine(Line.Error(S.Indent, message));
  return false;
}

// With small-file limits, position 100 and size 4294967295 raise the overflow error; without them
// the sum is 4294967395.
uint64_t ChunkScanner::CheckedEnd(uint64_t position, uint64_t size) const {
  if (S.SmallFileLimits)
    return CheckedAddU32(static_cast<uint32_t>(position), static_cast<uint32_t>(size));
  return position + size;
}

bool ChunkScanner::ReadChunkId() {
  if (S.AviFile.Read(S.ChunkId, 4) != 4)
    return FailWith(ErrorLineCause::ReadError, "Read error", S.AviFile.LastError());
  return RecordPosition(S.AviFile.Position(), S.CurPos);
}

bool ChunkScanner::ReadChunkSize() {
  unsigned char bytes[4];
  if (S.AviFile.Read(bytes, 4) != 4)
    return FailWith(ErrorLineCause::ReadError, "Read error", S.AviFile.LastError());
  S.ChunkSize = Le32At(bytes);
  if (!RecordPosition(S.AviFile.Position(), S.CurPos)) return false;
  // The body starts right after the size, so this needs the position just recorded.
  S.DataPos = static_cast<uint64_t>(S.CurPos);
  return true;
}

bool ChunkScanner::SeekTo(int64_t position) {
  if (!S.AviFile.Seek(position)) return FailWith(ErrorLineCause::SeekError, "Seek error");
  return RecordPosition(S.AviFile.Position(), S.CurPos);
}

}  // namespace brisquen
