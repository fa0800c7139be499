#pragma once
// The decoders of chunk bodies for the listing. Each starts at the reader's position, reads what
// it shows, records the position after it and writes its lines to the sink; a false result ends
// the walk. None reads past the body of its chunk: `size` and `count` are the body's size.

#include <cstdint>

#include "decoders/RecordField.h"
#include "scanner/ChunkReader.h"
#include "scanner/LineSink.h"

namespace brisquen {

// A record: the part of it inside the body (read into `record`, which has room for the whole
// record), its fields, and the rest of a longer body in hex.
bool DumpRecord(ChunkReader& reader, LineSink& sink, const RecordLayout& layout,
                unsigned char* record, int32_t size);
bool DumpRecord(ChunkReader& reader, LineSink& sink, const RecordLayout& layout, int32_t size);
// An OpenDML index's header; the entries after it are counted, not shown.
bool DumpIndxHeader(ChunkReader& reader, LineSink& sink, int32_t size);
// One entry of an idx1 table.
bool DumpIndexEntry(ChunkReader& reader, LineSink& sink);
// A text up to its first zero byte.
bool DumpText(ChunkReader& reader, LineSink& sink, int32_t count);
// Bytes in hex, sixteen a line; a read error is its line and leaves the walk going.
void DumpHex(ChunkReader& reader, LineSink& sink, int32_t count);

}  // namespace brisquen
