// The rows a view shows under a chunk, decoded on demand: the fields of its record and the
// entries of its index, how many of those are shown, and the entries read page by page.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "AviFixtures.h"
#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "tree/BodyRowCache.h"

using namespace brisquen;
using namespace riff;

namespace {

// A file read, and a cache of its rows over bodies decoded through a file of its own.
struct Rows : DecodedFile {
  BodyRowCache cache;

  explicit Rows(std::string_view bytes, uint64_t mostEntryRows = BodyRowCache::kMostEntryRows)
      : DecodedFile(bytes), cache(result.tree, mostEntryRows) {
    cache.SetBodies(bodies.get(), result.fileSize);
  }
  uint32_t At(uint64_t offset) const { return result.tree.FindAt(offset); }
  // "fields/entries shown/entries left/rows"
  std::string Shape(uint64_t offset) {
    const BodyRows& rows = cache.Rows(At(offset));
    return std::to_string(rows.fields.size()) + "/" + std::to_string(rows.entryRows) + "/" +
           std::to_string(rows.entriesLeft) + "/" + std::to_string(rows.Count());
  }
};

// An idx1 of `count` entries, each naming its own number as its length.
std::string Idx1Of(uint32_t count) {
  std::string entries;
  for (uint32_t i = 0; i < count; ++i) entries += avi::Idx1Entry("00dc", 0, 4, i);
  return Chunk("idx1", entries);
}

TEST(BodyRowCache, GivesTheFieldsOfARecordThenTheEntriesOfAnIndex) {
  Rows sound(avi::SoundAvi());
  for (const auto& [offset, shape] : {std::pair<uint64_t, const char*>{24, "10/0/0/10"},  // avih
                                      {248, "0/2/0/2"},                                   // idx1
                                      {224, "0/0/0/0"},                                   // a frame
                                      {212, "0/0/0/0"}}) {                                // movi
    SCOPED_TRACE(offset);
    EXPECT_EQ(sound.Shape(offset), shape);
  }
  // The rows of an idx1 and the bytes of its entries, at 256 and 272.
  const BodyRows& idx1 = sound.cache.Rows(sound.At(248));
  EXPECT_EQ(idx1.EntryStart(1), 272u);
  for (const auto& [offset, entry] :
       {std::pair<uint64_t, std::optional<uint64_t>>{255, std::nullopt},
        {256, 0},
        {271, 0},
        {272, 1},
        {287, 1},
        {288, std::nullopt}}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(idx1.EntryAt(offset), entry);
  }

  // An index of indexes opens with its header's fields; its entries follow them.
  Rows odml(avi::OpenDmlStandIn());
  const BodyRows& indx = odml.cache.Rows(odml.At(212));
  const uint64_t fields = indx.fields.size();
  EXPECT_EQ(odml.Shape(212), std::to_string(fields) + "/3/0/" + std::to_string(fields + 3));
  EXPECT_EQ(indx.EntryOfRow(fields - 1), std::nullopt);
  EXPECT_EQ(indx.EntryOfRow(fields + 2), 2u);
  EXPECT_EQ(indx.RowOfEntry(2), fields + 2);
  EXPECT_EQ(indx.EntryAt(260), 1u);
}

TEST(BodyRowCache, ShowsTheEntriesTheFileHoldsUpToItsMostAndCountsTheRest) {
  const std::string ten = Riff("AVI ", Idx1Of(10));
  // At most four shown: a last row counts the six others, and shows no entry.
  Rows capped(ten, 4);
  EXPECT_EQ(capped.Shape(12), "0/4/6/5");
  const BodyRows& rows = capped.cache.Rows(capped.At(12));
  EXPECT_EQ(rows.EntryOfRow(3), 3u);
  EXPECT_EQ(rows.EntryOfRow(4), std::nullopt);
  EXPECT_EQ(rows.EntryAt(20 + 4 * 16), std::nullopt);
  // Cut in the eighth entry: the seven whole ones are shown, and none is counted as left.
  Rows cut(ten.substr(0, 20 + 7 * 16 + 5));
  EXPECT_EQ(cut.Shape(12), "0/7/0/7");
}

TEST(BodyRowCache, ReadsAnyEntryOfTwoIndexesInTurn) {
  Rows two(Riff("AVI ", Idx1Of(1000) + Idx1Of(300)));
  const uint32_t first = two.At(12);
  const uint32_t second = two.At(12 + 8 + 16000);
  // Back and forth between pages of both, each entry with its own number as its length.
  for (const auto& [node, entry] : {std::pair{first, 999},
                                    {second, 0},
                                    {first, 0},
                                    {second, 299},
                                    {first, 511},
                                    {first, 256},
                                    {second, 255}}) {
    SCOPED_TRACE(std::to_string(node) + ":" + std::to_string(entry));
    const IndexEntry* const read = two.cache.Entry(node, static_cast<uint64_t>(entry));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->raw[3], static_cast<uint64_t>(entry));
    EXPECT_EQ(read->position, two.cache.Rows(node).EntryStart(static_cast<uint64_t>(entry)));
  }
}

TEST(BodyRowCache, ForgetsWhatItDecodedWhenItsBodiesChange) {
  Rows info(Riff("AVI ", List("INFO", Chunk("INAM", "Gr\xC3\xBC\xC3\x9F")) + Idx1Of(2)));
  const uint32_t name = info.At(24);
  const uint32_t idx1 = info.At(38);
  ASSERT_EQ(info.cache.Text(name), "Grüß");
  ASSERT_NE(info.cache.Entry(idx1, 1), nullptr);
  ASSERT_EQ(info.Shape(38), "0/2/0/2");
  // Without bodies, as a window between two files: nothing decoded is left over.
  info.cache.SetBodies(nullptr, 0);
  EXPECT_EQ(info.cache.Text(name), "");
  EXPECT_EQ(info.cache.Entry(idx1, 1), nullptr);
  EXPECT_EQ(info.Shape(38), "0/0/0/0");
  info.cache.SetBodies(info.bodies.get(), info.result.fileSize);
  EXPECT_EQ(info.cache.Text(name), "Grüß");
  EXPECT_EQ(info.Shape(38), "0/2/0/2");
}

}  // namespace
