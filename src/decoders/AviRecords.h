#pragma once
// The records that AVI chunk bodies hold, as field tables (RecordField.h, RecordTable.h). Each
// table lies in the header named for its record; the names in the tables are those of the
// published layouts.

#include <cstddef>

#include "decoders/BitmapInfo.h"
#include "decoders/IndexRecords.h"
#include "decoders/MainHeader.h"
#include "decoders/OpenDmlRecords.h"
#include "decoders/StreamHeader.h"
#include "decoders/WaveFormat.h"

namespace brisquen {

// The sizes of the records, for buffers that hold one.
constexpr size_t kMainHeaderSize = kMainAVIHeader.size;
constexpr size_t kStreamHeaderSize = kAVIStreamHeader.size;
constexpr size_t kIndexHeaderSize = kIndxHeader.size;  // of either kind of OpenDML index
constexpr size_t kIdx1EntrySize = kIdx1Entry.size;
constexpr size_t kSuperIndexEntrySize = kSuperIndexEntry.size;
constexpr size_t kStandardIndexEntrySize = kStandardIndexEntry.size;
static_assert(kStandardIndexHeader.size == kIndexHeaderSize, "both kinds open with 24 bytes");

}  // namespace brisquen
