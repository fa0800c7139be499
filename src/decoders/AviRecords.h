#pragma once
// The records that AVI chunk bodies hold, as field tables (RecordField.h, RecordTable.h). Each
// table lies in the header named for its record; the names in the tables are those of the
// published layouts.

#include <algorithm>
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

// Every record that a chunk body holds. The chunk catalogue names only these (the tests hold
// it to that), so that a buffer of kLargestRecord bytes holds any record whole.
inline constexpr const RecordLayout* kRecordLayouts[] = {
    &kMainAVIHeader,   &kAVIStreamHeader,    &kBitmapInfoHeader, &kWaveFormatEx,
    &kIndxHeader,      &kIdx1Entry,          &kOdmlHeader,       &kStandardIndexHeader,
    &kSuperIndexEntry, &kStandardIndexEntry,
};
constexpr size_t kLargestRecord = [] {
  size_t largest = 0;
  for (const RecordLayout* layout : kRecordLayouts) largest = std::max(largest, layout->size);
  return largest;
}();

}  // namespace brisquen
