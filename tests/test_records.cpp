// The record tables that both readings decode with, on bytes in memory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoders/AviRecords.h"
#include "decoders/LittleEndian.h"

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
  unsigned char header[56] = {};
  const RecordField* total = FieldOf(kMainAVIHeader, "dwTotalFrames");
  ASSERT_NE(total, nullptr);
  StoreRaw(*total, header, 412);
  EXPECT_EQ(Le32At(header + 16), 412u);
  EXPECT_EQ(FieldOf(kMainAVIHeader, "dwNoSuchField"), nullptr);
  // A standard index entry's size and its key-frame bit share one word.
  unsigned char entry[8] = {};
  StoreRaw(*FieldOf(kStandardIndexEntry, "keyFrame"), entry, kNotKeyFrame);
  StoreRaw(*FieldOf(kStandardIndexEntry, "dwSize"), entry, 4096);
  EXPECT_EQ(Le32At(entry + 4), 4096u | kNotKeyFrame);
  StoreRaw(*FieldOf(kStandardIndexEntry, "dwSize"), entry, 0x80000010u);
  EXPECT_EQ(Le32At(entry + 4), 0x10u | kNotKeyFrame);
}

}  // namespace
