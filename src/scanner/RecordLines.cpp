// The lines of the records that chunk bodies hold: each record read with one block read, its
// fields as lines, and whatever the body holds beyond the record in hex.

#include <algorithm>

#include "decoders/AviRecords.h"
#include "platform/Format.h"
#include "scanner/ChunkScanner.h"

namespace brisquen {

bool ChunkScanner::DecoderReadError() {
  NoteErrorLine(ErrorLineCause::ReadError, S.AviFile.LastError());
  AppendLine(Line.Field(S.Indent, "Read error"));
  return false;
}

bool ChunkScanner::RecordDecoderPosition() {
  const int64_t position = S.AviFile.Position();
  if (position >= 0) return RecordPosition(position, S.CurPos);
  // Unlike a primitive's, this failure leaves the file open: after a dump the walk goes on.
  NoteErrorLine(ErrorLineCause::FilePosError);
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

void ChunkScanner::AppendFields(const RecordLayout& layout, const unsigned char* record,
                                size_t have) {
  DecodeRecord(layout, record, have, [&](const RecordField& field, uint64_t raw) {
    AppendLine(Line.Field(S.Indent, field, raw));
  });
}

bool ChunkScanner::DumpRecord(const RecordLayout& layout, unsigned char* record, int32_t size) {
  size_t got = 0;
  if (!ReadRecord(record, size, layout.size, got)) return false;
  AppendFields(layout, record, got);
  // Whatever the dump of the rest shows, a read error included, the record was decoded.
  if (size > static_cast<int64_t>(layout.size)) DumpHex(size - static_cast<int32_t>(layout.size));
  return true;
}

bool ChunkScanner::DumpRecord(const RecordLayout& layout, int32_t size) {
  unsigned char record[kLargestRecord];
  return DumpRecord(layout, record, size);
}

bool ChunkScanner::DumpStreamHeader(int32_t size) {
  // The record read last stays in the scan state: its type chooses how the stream's format
  // chunk is decoded, in this scan or a later one. What a short body leaves unread is zero,
  // not the previous stream's.
  S.StreamHeader = {};
  return DumpRecord(kAVIStreamHeader, S.StreamHeader.data(), size);
}

bool ChunkScanner::DumpIndxHeader(int32_t size) {
  // The entries after the header are counted, not shown.
  unsigned char record[kIndexHeaderSize];
  size_t got = 0;
  if (!ReadRecord(record, size, kIndxHeader.size, got)) return false;
  AppendFields(kIndxHeader, record, got);
  if (size > static_cast<int32_t>(kIndxHeader.size))
    AppendLine(Line.Count(S.Indent, "extra bytes", size - static_cast<int32_t>(kIndxHeader.size)));
  return true;
}

bool ChunkScanner::DumpIndexEntry() {
  // A large file has hundreds of thousands of entries: an entry costs one read and four lines
  // built in place. Its ckid heads the entry's own line, the other fields follow.
  unsigned char entry[kIdx1EntrySize];
  if (S.AviFile.Read(entry, sizeof entry) != static_cast<int64_t>(sizeof entry)) {
    AppendLine(Line.IndexField(S.Indent, "Read error"));
    NoteErrorLine(ErrorLineCause::ReadError, S.AviFile.LastError());
    return false;
  }
  const std::span<const RecordField> fields = kIdx1Entry.fields;
  AppendLine(Line.IndexEntry(static_cast<uint64_t>(S.CurPos), S.Indent, 0,
                             ReadField(Idx1EntryField::ckid, entry)));
  if (!RecordDecoderPosition()) return false;
  for (size_t field = FieldIndex(Idx1EntryField::ckid) + 1; field < fields.size(); ++field)
    AppendLine(Line.IndexField(S.Indent, field, RawValue(fields[field], entry)));
  return true;
}

}  // namespace brisquen
