// What every decoder does the same way: reading its record from the body, recording the
// position after it, and writing its field lines.

#include <algorithm>

#include "scanner/ChunkScanner.h"
#include "scanner/LineForms.h"

namespace brisquen {

bool ChunkScanner::DecoderReadError() {
  AppendLine(Line.Field(S.Indent, "Read error"));
  return false;
}

bool ChunkScanner::RecordDecoderPosition() {
  const int64_t position = S.AviFile.Position();
  if (position >= 0) return RecordPosition(position, S.CurPos);
  // Unlike a primitive's, this failure leaves the file open: after a dump the walk goes on.
  AppendLine(Line.Error(S.Indent, "FilePos error"));
  return false;
}

bool ChunkScanner::ReadRecord(void* record, int32_t size, size_t recordSize, size_t& got) {
  // A body shorter than its record is read as far as it goes: reading on would take in the
  // next chunk's header as fields, and fail on a valid file that ends right after the body.
  const int64_t wanted = std::clamp<int64_t>(size, 0, static_cast<int64_t>(recordSize));
  if (S.AviFile.Read(record, wanted) != wanted) return DecoderReadError();
  got = static_cast<size_t>(wanted);
  return RecordDecoderPosition();
}

void ChunkScanner::AppendFields(std::span<const RecordField> fields, const unsigned char* record,
                                size_t have) {
  for (const RecordField& field : fields) {
    if (!FieldPresent(field, have)) continue;
    AppendFieldText(Line.FieldText(S.Indent), field, record);
    AppendLine();
  }
}

void ChunkScanner::AppendIndexFields(std::span<const RecordField> fields,
                                     const unsigned char* record) {
  for (const RecordField& field : fields) {
    AppendFieldText(Line.IndexFieldText(S.Indent), field, record);
    AppendLine();
  }
}

bool ChunkScanner::DumpRecord(std::span<const RecordField> fields, unsigned char* record,
                              size_t recordSize, int32_t size) {
  size_t got = 0;
  if (!ReadRecord(record, size, recordSize, got)) return false;
  AppendFields(fields, record, got);
  // Whatever the dump of the rest shows, a read error included, the record was decoded.
  if (size > static_cast<int64_t>(recordSize)) DumpHex(size - static_cast<int32_t>(recordSize));
  return true;
}

}  // namespace brisquen
