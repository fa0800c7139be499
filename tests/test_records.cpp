// The record tables that both readings decode with, on bytes in memory, and the chunk catalogue
// that says which chunk holds which.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decoders/AviRecords.h"
#include "decoders/CatalogueRows.h"
#include "decoders/ChunkCatalogue.h"
#include "decoders/ChunkIds.h"
#include "decoders/LittleEndian.h"
#include "scanner/DispatchTable.h"

using namespace brisquen;

namespace {

TEST(LittleEndian, ReadsLowestByteFirst) {
  const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
  EXPECT_EQ(Le16At(bytes), 0x0201);
  EXPECT_EQ(Le32At(bytes), 0x04030201u);
  EXPECT_EQ(Le64At(bytes), 0x8807060504030201u);
}

std::vector<std::string> Fields(const RecordLayout& layout, const std::string& bytes) {
  std::vector<std::string> texts;
  const auto* record = reinterpret_cast<const unsigned char*>(bytes.data());
  DecodeRecord(layout, record, bytes.size(), [&](const RecordField& field, uint64_t raw) {
    std::string text(field.name);
    text += ": ";
    AppendFieldValue(text, field, raw);
    texts.push_back(text);
  });
  return texts;
}

TEST(Records, ShortRecordHasOnlyTheFieldsItHoldsWhole) {
  // wFormatTag 1, nChannels 2, nSamplesPerSec 44100, then two bytes of nAvgBytesPerSec.
  const std::string bytes("\x01\x00\x02\x00\x44\xAC\x00\x00\x10\xB1", 10);
  EXPECT_EQ(
      Fields(kWaveFormatEx, bytes),
      (std::vector<std::string>{"wFormatTag: 1 PCM", "nChannels: 2", "nSamplesPerSec: 44100"}));
}

TEST(Records, OpenDmlFieldsOfSixtyFourBits) {
  // A super index entry: qwOffset 0x1_0000_2000, dwSize 4120, dwDuration 250.
  const std::string entry("\x00\x20\x00\x00\x01\x00\x00\x00\x18\x10\x00\x00\xFA\x00\x00\x00", 16);
  EXPECT_EQ(Fields(kSuperIndexEntry, entry),
            (std::vector<std::string>{"qwOffset: 100002000", "dwSize: 4120", "dwDuration: 250"}));
  // A standard index entry of a chunk that is not a key frame: bit 31 of its size says so.
  const std::string stdEntry("\x08\x00\x00\x00\x00\x10\x00\x80", 8);
  EXPECT_EQ(Fields(kStandardIndexEntry, stdEntry),
            (std::vector<std::string>{"dwOffset: 00000008", "dwSize: 4096", "keyFrame: no"}));
}

TEST(Records, AFieldIsWrittenAsItIsReadAndSharedBitsAreKept) {
  unsigned char header[kMainHeaderSize] = {};
  StoreField(MainHeaderField::dwTotalFrames, header, 412);
  EXPECT_EQ(Le32At(header + 16), 412u);
  EXPECT_EQ(ReadField(MainHeaderField::dwTotalFrames, header), 412u);
  // A standard index entry's size and its key-frame bit share one word.
  unsigned char entry[kStandardIndexEntrySize] = {};
  StoreField(StandardIndexEntryField::keyFrame, entry, kNotKeyFrame);
  StoreField(StandardIndexEntryField::dwSize, entry, 4096);
  EXPECT_EQ(Le32At(entry + 4), 4096u | kNotKeyFrame);
  StoreField(StandardIndexEntryField::dwSize, entry, 0x80000010u);
  EXPECT_EQ(Le32At(entry + 4), 0x10u | kNotKeyFrame);
}

// A handle numbers its table's rows: one out of step with the table would read another field.
TEST(Records, EveryHandleNamesItsOwnField) {
  const std::pair<const RecordField&, std::string_view> handles[] = {
      {FieldOf(MainHeaderField::dwFlags), "dwFlags"},
      {FieldOf(MainHeaderField::dwTotalFrames), "dwTotalFrames"},
      {FieldOf(MainHeaderField::dwStreams), "dwStreams"},
      {FieldOf(MainHeaderField::dwHeight), "dwHeight"},
      {FieldOf(StreamHeaderField::fccType), "fccType"},
      {FieldOf(StreamHeaderField::fccHandler), "fccHandler"},
      {FieldOf(StreamHeaderField::dwLength), "dwLength"},
      {FieldOf(StreamHeaderField::dwSampleSize), "dwSampleSize"},
      {FieldOf(StreamHeaderField::rcFrameLeft), "rcFrame.Left"},
      {FieldOf(StreamHeaderField::rcFrameBottom), "rcFrame.Bottom"},
      {FieldOf(BitmapInfoField::biCompression), "biCompression"},
      {FieldOf(BitmapInfoField::biClrImportant), "biClrImportant"},
      {FieldOf(WaveFormatField::wFormatTag), "wFormatTag"},
      {FieldOf(WaveFormatField::wBitsPerSample), "wBitsPerSample"},
      {FieldOf(WaveFormatField::cbSize), "cbSize"},
      {FieldOf(IndxHeaderField::wLongsPerEntry), "wLongsPerEntry"},
      {FieldOf(IndxHeaderField::bIndexType), "bIndexType"},
      {FieldOf(IndxHeaderField::nEntriesInUse), "nEntriesInUse"},
      {FieldOf(IndxHeaderField::dwChunkId), "dwChunkId"},
      {FieldOf(Idx1EntryField::ckid), "ckid"},
      {FieldOf(Idx1EntryField::dwFlags), "dwFlags"},
      {FieldOf(Idx1EntryField::dwChunkOffset), "dwChunkOffset"},
      {FieldOf(Idx1EntryField::dwChunkLength), "dwChunkLength"},
      {FieldOf(OdmlHeaderField::dwTotalFrames), "dwTotalFrames"},
      {FieldOf(StandardIndexHeaderField::nEntriesInUse), "nEntriesInUse"},
      {FieldOf(StandardIndexHeaderField::qwBaseOffset), "qwBaseOffset"},
      {FieldOf(SuperIndexEntryField::qwOffset), "qwOffset"},
      {FieldOf(SuperIndexEntryField::dwSize), "dwSize"},
      {FieldOf(SuperIndexEntryField::dwDuration), "dwDuration"},
      {FieldOf(StandardIndexEntryField::dwOffset), "dwOffset"},
      {FieldOf(StandardIndexEntryField::dwSize), "dwSize"},
      {FieldOf(StandardIndexEntryField::keyFrame), "keyFrame"},
  };
  for (const auto& [field, name] : handles) EXPECT_EQ(field.name, name);
}

// One row serves both readings, each matching ids its own way: the listing ignoring case with
// '?' for any byte, the structure reading exactly with '?' for a digit.
TEST(ChunkCatalogue, EachReadingMatchesIdsItsOwnWay) {
  struct Case {
    const char* id;
    BodyKind body;           // in the structure reading
    const char* listingRow;  // the pattern of the walk's row, nullptr for none
    const RecordLayout* record;
  };
  const Case cases[] = {
      {"avih", BodyKind::MainHeader, "avih", &kMainAVIHeader},
      {"AVIH", BodyKind::Plain, "avih", nullptr},
      {"strh", BodyKind::StreamHeader, "strh", &kAVIStreamHeader},
      {"strf", BodyKind::Plain, "strf", nullptr},  // by its stream's type
      {"dmlh", BodyKind::OdmlHeader, nullptr, &kOdmlHeader},
      {"IDIT", BodyKind::Text, "IDIT", nullptr},
      {"idit", BodyKind::Plain, "IDIT", nullptr},
      {"IART", BodyKind::Plain, "IART", nullptr},  // a text inside INFO only
      {"ix01", BodyKind::OdmlIndex, "ix??", nullptr},
      {"01ix", BodyKind::OdmlIndex, "??ix", nullptr},
      {"ixAB", BodyKind::Plain, "ix??", nullptr},
      {"00dc", BodyKind::Plain, "??dc", nullptr},
      {"idx1", BodyKind::Idx1, "idx1", nullptr},
      {"zzzz", BodyKind::Plain, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const uint32_t id = MakeId(c.id);
    EXPECT_EQ(BodyKindById(id), c.body);
    EXPECT_EQ(RecordById(id), c.record);
    const CatalogueRow* row = FindDispatchRow(reinterpret_cast<const unsigned char*>(c.id));
    EXPECT_EQ(row == nullptr ? std::string_view() : row->pattern,
              c.listingRow == nullptr ? std::string_view() : c.listingRow);
  }
}

// Records are read whole into buffers of kLargestRecord bytes: every record that a row names, a
// stream's type chooses or an OpenDML index opens with must fit, or it would lose its last
// fields.
TEST(ChunkCatalogue, NamesOnlyRecordsThatTheBuffersHoldWhole) {
  for (const CatalogueRow& row : ChunkCatalogue())
    EXPECT_LE(row.record->size, kLargestRecord) << row.pattern;
  for (const BodyKind format : {BodyKind::VideoFormat, BodyKind::AudioFormat}) {
    ASSERT_NE(StreamFormatRecord(format), nullptr);
    EXPECT_LE(StreamFormatRecord(format)->size, kLargestRecord);
  }
  for (const RecordLayout* head : {&kIndxHeader, &kStandardIndexHeader})
    EXPECT_LE(head->size, kLargestRecord) << head->name;
}

TEST(ChunkCatalogue, AStreamFormatIsChosenByTheStreamTypeInEitherCase) {
  EXPECT_EQ(StreamFormatRecord(StreamFormatOf(MakeId("vids"))), &kBitmapInfoHeader);
  EXPECT_EQ(StreamFormatRecord(StreamFormatOf(MakeId("AUDS"))), &kWaveFormatEx);
  EXPECT_EQ(StreamFormatRecord(StreamFormatOf(MakeId("txts"))), nullptr);
  EXPECT_EQ(StreamFormatRecord(StreamFormatOf(MakeId("aUdS"))), &kWaveFormatEx);
  // Only a to z have a case: a byte of the upper half that is 's' with bit 7 set is no 'S'.
  EXPECT_EQ(StreamFormatRecord(StreamFormatOf(MakeId("vid\xF3"))), nullptr);
  EXPECT_EQ(StreamFormatRecord(StreamFormatOf(MakeId("VID\xD3"))), nullptr);
}

}  // namespace
