// The header that opens an OpenDML index ("indx", and the standard index chunks "ix##" and
// "##ix"). The entries after it are counted, not shown.

#include "platform/Format.h"
#include "scanner/ChunkScanner.h"
#include "scanner/LineForms.h"

namespace brisquen {

namespace {

constexpr size_t kIndxHeaderSize = 24;

// The last 12 bytes are reserved and not shown.
// clang-format off
constexpr RecordField kIndxHeader[] = {
  {"wLongsPerEntry", 0, FieldForm::Unsigned16},
  {"bIndexSubType", 2, FieldForm::Unsigned8},
  {"bIndexType", 3, FieldForm::Unsigned8},
  {"nEntriesInUse", 4, FieldForm::Signed32},
  {"dwChunkId", 8, FieldForm::FourCC},
};
// clang-format on

}  // namespace

bool ChunkScanner::DumpIndxHeader(int32_t size) {
  unsigned char record[kIndxHeaderSize];
  size_t got = 0;
  if (!ReadRecord(record, size, sizeof record, got)) return false;
  AppendFields(kIndxHeader, record, got);
  if (size > static_cast<int32_t>(kIndxHeaderSize)) {
    std::string& text = Line.FieldText(S.Indent);
    text += "extra bytes: ";
    AppendDecimal(text, size - static_cast<int32_t>(kIndxHeaderSize));
    AppendLine();
  }
  return true;
}

}  // namespace brisquen
