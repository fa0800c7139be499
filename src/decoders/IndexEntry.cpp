// One entry of the AVI 1.0 index ("idx1"). A large file has hundreds of thousands of them, so
// an entry costs one read and four lines built in place.

#include "scanner/ChunkScanner.h"
#include "scanner/FourCC.h"
#include "scanner/LineForms.h"

namespace brisquen {

namespace {

constexpr size_t kIndexEntrySize = 16;

// clang-format off
constexpr FlagName kIndexEntryFlags[] = {
  {0x1, ", AVIIF_LIST"},
  {0x10, ", AVIIF_KEYFRAME"},
  {0x20, ", AVIIF_FIRSTPART"},
  {0x40, ", AVIIF_LASTPART"},
  {0x100, ", AVIIF_NOTIME"},
  {0x0FFF0000, ", AVIIF_COMPUSE"},
};
// clang-format on

// ckid, at offset 0, heads the entry's own line.
// clang-format off
constexpr RecordField kIndexEntryFields[] = {
  {"dwFlags", 4, FieldForm::Signed32, kIndexEntryFlags},
  {"dwChunkOffset", 8, FieldForm::Hex32},
  {"dwChunkLength", 12, FieldForm::Signed32},
};
// clang-format on

}  // namespace

bool ChunkScanner::DumpIndexEntry() {
  unsigned char entry[kIndexEntrySize];
  if (S.AviFile.Read(entry, sizeof entry) != static_cast<int64_t>(sizeof entry)) {
    AppendLine(Line.IndexField(S.Indent, "Read error"));
    return false;
  }
  std::string& text = Line.IndexEntryText(static_cast<uint32_t>(S.CurPos), S.Indent);
  text += "ckid: ";
  text += FourCCToStr(Le32At(entry));
  AppendLine();
  if (!RecordDecoderPosition()) return false;
  AppendIndexFields(kIndexEntryFields, entry);
  return true;
}

}  // namespace brisquen
