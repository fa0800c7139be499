// The lines of the records that chunk bodies hold: each record read with one block read, its
// fields as lines, and whatever the body holds beyond the record in hex.

#include "decoders/AviRecords.h"
#include "decoders/CatalogueRows.h"
#include "platform/Format.h"
#include "scanner/BodyDecoders.h"

namespace brisquen {

namespace {

// The field lines of a record, for the fields wholly inside its first `have` bytes.
void AppendFields(LineSink& sink, const RecordLayout& layout, const unsigned char* record,
                  size_t have) {
  DecodeRecord(layout, record, have, [&](const RecordField& field, uint64_t raw) {
    sink.Append(sink.Line.Field(sink.Indent, field, raw));
  });
}

}  // namespace

bool DumpRecord(ChunkReader& reader, LineSink& sink, const RecordLayout& layout,
                unsigned char* record, int32_t size) {
  size_t got = 0;
  if (!reader.ReadRecord(record, size, layout.size, got)) return false;
  AppendFields(sink, layout, record, got);
  // Whatever the dump of the rest shows, a read error included, the record was decoded.
  if (size > static_cast<int64_t>(layout.size))
    DumpHex(reader, sink, size - static_cast<int32_t>(layout.size));
  return true;
}

bool DumpRecord(ChunkReader& reader, LineSink& sink, const RecordLayout& layout, int32_t size) {
  unsigned char record[kLargestRecord];
  return DumpRecord(reader, sink, layout, record, size);
}

bool DumpIndxHeader(ChunkReader& reader, LineSink& sink, int32_t size) {
  unsigned char record[kIndexHeaderSize];
  size_t got = 0;
  if (!reader.ReadRecord(record, size, kIndxHeader.size, got)) return false;
  AppendFields(sink, kIndxHeader, record, got);
  if (size > static_cast<int32_t>(kIndxHeader.size))
    sink.Append(
        sink.Line.Count(sink.Indent, "extra bytes", size - static_cast<int32_t>(kIndxHeader.size)));
  return true;
}

bool DumpIndexEntry(ChunkReader& reader, LineSink& sink) {
  // A large file has hundreds of thousands of entries: an entry costs one read and four lines
  // built in place. Its ckid heads the entry's own line, the other fields follow.
  unsigned char entry[kIdx1EntrySize];
  if (!reader.ReadExactly(entry, sizeof entry)) {
    sink.Append(sink.Line.IndexField(sink.Indent, ErrorLineText(ErrorLineCause::ReadError)));
    sink.NoteErrorLine(ErrorLineCause::ReadError, reader.LastError());
    return false;
  }
  sink.Append(sink.Line.IndexEntry(static_cast<uint64_t>(reader.Position()), sink.Indent, 0,
                                   ReadField(Idx1EntryField::ckid, entry)));
  if (!reader.RecordDecoderPosition()) return false;
  sink.AppendIndexFields(entry);
  return true;
}

}  // namespace brisquen
