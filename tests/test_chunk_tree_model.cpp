// The structure window's tree model and its search, headless, on fixtures built byte by byte:
// the rows of the chunks, the fields of their records, the entries of an index, the mark of a
// chunk that a finding concerns, and finding a chunk by id or offset.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <string>
#include <vector>

#include "AviFixtures.h"
#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "shell/ChunkSearch.h"
#include "shell/ChunkTreeModel.h"
#include "shell/ViewedFile.h"

using namespace brisquen;

namespace {

// The model of a file read in one go, handed over in batches of the sizes given (the rest in
// one), as the window's reading hands it over.
class ModelOf {
 public:
  ModelOf(TestFiles& files, std::string_view bytes, bool feed = true) {
    const std::string path = files.Write("model.avi", bytes);
    result_ = ReadStructure(path);
    file_.Open(path, result_.fileSize);
    model.SetBodies(file_.Bodies(), file_.Size());
    if (feed) Feed({});
  }

  void Feed(const std::vector<uint32_t>& batches) {
    uint32_t next = 0;
    const auto hand = [&](uint32_t count) {
      std::vector<ChunkNode> nodes;
      for (; count > 0 && next < result_.tree.Size(); --count)
        nodes.push_back(result_.tree[next++]);
      model.Append(nodes);
    };
    for (const uint32_t size : batches) hand(size);
    hand(UINT32_MAX);
    findings = result_.findings.Listed();
    model.Finish(result_.tree, findings);
  }

  std::string Cell(const QModelIndex& row, int column) const {
    return model.data(row.siblingAtColumn(column)).toString().toStdString();
  }
  // A row as "Chunk|Type|Offset|Size|Value", the empty cells kept; with `entryColumns`, an
  // index entry's own columns after them, which follow the value. Other columns are the
  // concern of the tests that name them.
  std::string Row(const QModelIndex& row, bool entryColumns = false) const {
    std::vector<int> columns;
    for (const NamedColumn named : {NamedColumn::Id, NamedColumn::Type, NamedColumn::Offset,
                                    NamedColumn::Size, NamedColumn::Value})
      columns.push_back(ColumnOf(named));
    if (entryColumns)
      for (int c = ColumnOf(NamedColumn::Value) + 1; c < model.columnCount(); ++c)
        columns.push_back(c);
    std::string line;
    for (size_t k = 0; k < columns.size(); ++k) line += (k ? "|" : "") + Cell(row, columns[k]);
    return line;
  }
  // The rows of the chunks, two spaces a level, without the rows under a chunk's body.
  std::vector<std::string> ChunkRows(const QModelIndex& parent = {}, int depth = 0) const {
    std::vector<std::string> rows;
    for (int r = 0; r < model.rowCount(parent); ++r) {
      const QModelIndex row = model.index(r, 0, parent);
      if (model.TargetOf(row).begin != model.TargetOf(row).end) continue;
      rows.push_back(std::string(2 * depth, ' ') + Row(row));
      if (!model.Tree()[model.TargetOf(row).node].IsList()) continue;
      for (const std::string& child : ChunkRows(row, depth + 1)) rows.push_back(child);
    }
    return rows;
  }
  QModelIndex At(uint64_t offset) const { return model.IndexOfNode(model.Tree().FindAt(offset)); }

  ChunkTreeModel model;
  std::vector<Finding> findings;

 private:
  StructureResult result_;
  ViewedFile file_;
};

const std::string kSound = avi::SoundAvi();

TEST(ChunkTreeModel, HasARowPerChunkWithItsOffsetIdTypeAndSize) {
  TestFiles files;
  const ModelOf sound(files, kSound);
  const std::vector<std::string> want = {
      "RIFF|AVI |00000000|280 (0x118)|3 chunks",
      "  LIST|hdrl|0000000C|192 (0xC0)|2 chunks",
      "    avih||00000018|56 (0x38)|",
      "    LIST|strl|00000058|116 (0x74)|2 chunks",
      "      strh||00000064|56 (0x38)|",
      "      strf||000000A4|40 (0x28)|",
      "  LIST|movi|000000D4|28 (0x1C)|2 chunks",
      "    00dc||000000E0|4 (0x4)|",
      "    00dc||000000EC|3 (0x3)|",
      "  idx1||000000F8|32 (0x20)|2 entries",
  };
  EXPECT_EQ(sound.ChunkRows(), want);
}

TEST(ChunkTreeModel, ShowsTheFieldsOfARecordAndTheEntriesOfAnIndexUnderTheirChunk) {
  TestFiles files;
  const ModelOf sound(files, kSound);
  const QModelIndex avih = sound.At(24);
  ASSERT_EQ(sound.model.rowCount(avih), 10);
  EXPECT_EQ(sound.Row(sound.model.index(4, 0, avih)), "dwTotalFrames||00000030|4|2");
  EXPECT_EQ(sound.Row(sound.model.index(3, 0, avih)), "dwFlags||0000002C|4|16, AVIF_HASINDEX");

  const QModelIndex idx1 = sound.At(248);
  ASSERT_EQ(sound.model.rowCount(idx1), 2);
  EXPECT_EQ(sound.Row(sound.model.index(0, 0, idx1)),
            "[0]||00000100|16|ckid: 00dc  dwFlags: 16, AVIIF_KEYFRAME  dwChunkOffset: 00000004  "
            "dwChunkLength: 4");
  EXPECT_EQ(sound.Row(sound.model.index(1, 0, idx1)),
            "[1]||00000110|16|ckid: 00dc  dwFlags: 16, AVIIF_KEYFRAME  dwChunkOffset: 00000010  "
            "dwChunkLength: 3");
  // Each field of an entry in a column of its own too, sizes in decimal and hexadecimal.
  EXPECT_EQ(sound.Row(sound.model.index(1, 0, idx1), true),
            "[1]||00000110|16|ckid: 00dc  dwFlags: 16, AVIIF_KEYFRAME  dwChunkOffset: 00000010  "
            "dwChunkLength: 3|00dc|16, AVIIF_KEYFRAME|00000010|3 (0x3)|");
  // What the hex pane marks for each: the bytes the row was read from.
  const ChunkTreeModel::RowTarget field = sound.model.TargetOf(sound.model.index(4, 0, avih));
  EXPECT_EQ(std::vector<uint64_t>({field.begin, field.end}), std::vector<uint64_t>({48, 52}));
  const ChunkTreeModel::RowTarget entry = sound.model.TargetOf(sound.model.index(1, 0, idx1));
  EXPECT_EQ(std::vector<uint64_t>({entry.begin, entry.end}), std::vector<uint64_t>({272, 288}));
  // Chunks without a record have no rows under them, and the view is told so.
  EXPECT_FALSE(sound.model.hasChildren(sound.At(224)));
  EXPECT_TRUE(sound.model.flags(sound.At(224)) & Qt::ItemNeverHasChildren);
}

TEST(ChunkTreeModel, ShowsAnyEntryOfALargeIndex) {
  // An idx1 of 100,000 entries, each naming its own number as its length.
  std::string entries;
  for (uint32_t i = 0; i < 100000; ++i) entries += avi::Idx1Entry("00dc", 0, 4, i);
  TestFiles files;
  const ModelOf large(files, riff::Riff("AVI ", riff::Chunk("idx1", entries)));
  const QModelIndex idx1 = large.At(12);
  ASSERT_EQ(large.model.rowCount(idx1), 100000);
  for (const int entry : {99999, 0, 54321}) {
    SCOPED_TRACE(entry);
    EXPECT_TRUE(large.Cell(large.model.index(entry, 0, idx1), ColumnOf(NamedColumn::Value))
                    .ends_with("dwChunkLength: " + std::to_string(entry)));
  }
}

TEST(ChunkTreeModel, NamesItsColumnsAndLinesUpTheirNumbersOnEveryKindOfRow) {
  TestFiles files;
  const ModelOf sound(files, kSound);
  const ChunkTreeModel& model = sound.model;
  EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
  // The headers as the view shows them, and on a chunk, a field of its record and an entry of
  // an index alike: offsets and sizes in a fixed-pitch font (#), sizes to the right (>).
  for (const QModelIndex& row :
       {sound.At(24), model.index(0, 0, sound.At(24)), model.index(1, 0, sound.At(248))}) {
    SCOPED_TRACE(sound.Row(row));
    std::string layout;
    for (int c = 0; c < model.columnCount(); ++c) {
      const QModelIndex cell = row.siblingAtColumn(c);
      layout += (c ? "|" : "") + model.headerData(c, Qt::Horizontal).toString().toStdString();
      const QVariant font = model.data(cell, Qt::FontRole);
      if (font.isValid()) {
        EXPECT_EQ(font.value<QFont>(), QFontDatabase::systemFont(QFontDatabase::FixedFont));
        layout += '#';
      }
      const auto alignment = model.data(cell, Qt::TextAlignmentRole).value<Qt::Alignment>();
      if (alignment == (Qt::AlignRight | Qt::AlignVCenter))
        layout += '>';
      else
        EXPECT_EQ(alignment, Qt::Alignment());
    }
    EXPECT_EQ(layout,
              "Chunk|Type|Offset#|Size#>|Value|Entry Id|Flags|Data At#|Data Size#>|Duration>");
  }
}

TEST(ChunkTreeModel, MarksTheChunkAFindingConcernsAndTellsTheFindingInItsTip) {
  TestFiles files;
  // The first idx1 entry names a chunk of the file's stream that is not there.
  const ModelOf damaged(files, avi::Patched(kSound, 256, "00wb"));
  ASSERT_EQ(damaged.findings.size(), 1u);
  ASSERT_EQ(damaged.findings[0].kind, FindingKind::IndexEntry);
  for (uint32_t node = 0; node < damaged.model.Tree().Size(); ++node) {
    const QModelIndex row = damaged.model.IndexOfNode(node);
    const bool marked = damaged.model.Tree()[node].offset == 248;
    SCOPED_TRACE(damaged.Row(row));
    EXPECT_EQ(damaged.model.data(row, ChunkTreeModel::MarkRole).toBool(), marked);
    EXPECT_EQ(damaged.model.data(row, Qt::DecorationRole).value<QIcon>().isNull(), !marked);
    if (marked) {
      EXPECT_TRUE(damaged.model.data(row, Qt::ToolTipRole).toString().startsWith("index-entry: "));
    }
  }
}

// A file's controls reach a tip or a cell as escapes, as they reach every other view.
TEST(ChunkTreeModel, ShowsTheControlsOfAFilesTextAsEscapes) {
  struct Case {
    const char* name;
    std::string bytes;
    uint64_t offset;
    NamedColumn column;
    int role;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"form type in a finding's tip", riff::Riff("AV\x1B ", ""), 0, NamedColumn::Id,
       Qt::ToolTipRole, "not-avi: the RIFF form is 'AV\\x1B ', not 'AVI '"},
      {"INFO text in its cell",
       riff::Riff("AVI ", riff::List("INFO", riff::Chunk("INAM", "\x1B]0;x\a"))), 24,
       NamedColumn::Value, Qt::DisplayRole, "\\x1B]0;x\\x07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFiles files;
    const ModelOf model(files, c.bytes);
    const QModelIndex row = model.At(c.offset).siblingAtColumn(ColumnOf(c.column));
    EXPECT_EQ(model.model.data(row, c.role).toString().toStdString(), c.shown);
  }
}

TEST(ChunkTreeModel, GrowsBatchByBatchAsAViewExpectsWhateverTheBatches) {
  // Batches that end inside a list, right after one, and before its first chunk; a model
  // tester checks every insertion against what a view was told.
  TestFiles files;
  const ModelOf whole(files, avi::OpenDmlStandIn());
  for (const std::vector<uint32_t>& batches :
       {std::vector<uint32_t>(whole.model.Tree().Size(), 1), std::vector<uint32_t>{2, 3, 5, 7},
        std::vector<uint32_t>{4, 9}}) {
    ModelOf grown(files, avi::OpenDmlStandIn(), false);
    QAbstractItemModelTester tester(&grown.model,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    grown.Feed(batches);
    EXPECT_EQ(grown.ChunkRows(), whole.ChunkRows());
  }
}

TEST(ChunkTreeModel, ShowsAWideListBatchByBatchAndReachesAChunkPastWhatItShows) {
  // A list wider than one fetch, with a list among its chunks past the rows shown, handed over
  // in batches that cross them: what lies past them is told to the view only once fetched, by
  // a view scrolling on or by a search reaching for a chunk there.
  TestFiles files;
  constexpr uint32_t kWide = ChunkTreeModel::kRowsPerFetch + 5;
  std::string chunks;
  for (uint32_t i = 0; i < kWide; ++i) chunks += riff::Chunk("JUNK", "");
  chunks += riff::List("deep", riff::Chunk("strn", "abc"));
  const uint64_t inner = 12 + 8 * uint64_t{kWide} + 12;
  const std::string file = riff::Riff("AVI ", chunks);
  for (const bool fetch : {true, false}) {
    SCOPED_TRACE(fetch ? "fetched" : "reached");
    // No model tester: it fetches every row it can as soon as it is told of any.
    ModelOf wide(files, file, false);
    wide.Feed({kWide - 3, 4});
    ChunkTreeModel& model = wide.model;
    const QModelIndex form = model.index(0, 0);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.rowCount(form), static_cast<int>(ChunkTreeModel::kRowsPerFetch));
    EXPECT_FALSE(wide.At(inner - 12).isValid());
    if (fetch) {
      while (model.canFetchMore(form)) model.fetchMore(form);
      EXPECT_EQ(wide.ChunkRows().size(), kWide + 3);
    } else {
      const QModelIndex reached = model.ReachNode(model.Tree().FindAt(inner));
      ASSERT_TRUE(reached.isValid());
      EXPECT_EQ(wide.Cell(reached, ColumnOf(NamedColumn::Id)), "strn");
      EXPECT_EQ(wide.Cell(reached, ColumnOf(NamedColumn::Offset)), "000138C0");
      EXPECT_EQ(reached.parent().row(), static_cast<int>(kWide));
      EXPECT_FALSE(model.canFetchMore(form));
    }
    EXPECT_EQ(wide.At(inner).parent().parent(), form);
  }
}

struct QueryCase {
  const char* typed;
  std::optional<std::string> id;  // the four characters
  std::optional<uint64_t> offset;
  friend void PrintTo(const QueryCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }
};

class ChunkQueries : public testing::TestWithParam<QueryCase> {};

TEST_P(ChunkQueries, AreIdsOffsetsOrBoth) {
  const QueryCase& c = GetParam();
  const ChunkQuery query = ParseChunkQuery(c.typed);
  std::optional<std::string> id;
  if (query.id)
    id = std::string{static_cast<char>(*query.id), static_cast<char>(*query.id >> 8),
                     static_cast<char>(*query.id >> 16), static_cast<char>(*query.id >> 24)};
  EXPECT_EQ(id, c.id);
  EXPECT_EQ(query.offset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(Typed, ChunkQueries,
                         testing::Values(QueryCase{"movi", "movi", std::nullopt},
                                         QueryCase{"01wb", "01wb", std::nullopt},
                                         QueryCase{"AVI", "AVI ", std::nullopt},
                                         QueryCase{" 00dc ", "00dc", 0xDC},
                                         QueryCase{"100", "100 ", 0x100},
                                         QueryCase{"0x4007626E", std::nullopt, 0x4007626E},
                                         QueryCase{"4007626E", std::nullopt, 0x4007626E},
                                         QueryCase{"1A2B0h", std::nullopt, 0x1A2B0},
                                         QueryCase{"movie", std::nullopt, std::nullopt},
                                         QueryCase{"", std::nullopt, std::nullopt}));

TEST(ChunkSearch, FindsChunksByIdOrTypeInTurnAndTheChunkHoldingAnOffset) {
  TestFiles files;
  const StructureResult sound = ReadBytes(files, kSound);
  const ChunkTree& tree = sound.tree;
  const auto offsetOf = [&](uint32_t node) {
    return node == kNoNode ? UINT64_MAX : tree[node].offset;
  };
  const uint32_t dc = *ParseChunkQuery("00DC").id;
  // From the start, past the second to the first again.
  EXPECT_EQ(offsetOf(NextChunkWithId(tree, dc, kNoNode)), 224u);
  EXPECT_EQ(offsetOf(NextChunkWithId(tree, dc, tree.FindAt(224))), 236u);
  EXPECT_EQ(offsetOf(NextChunkWithId(tree, dc, tree.FindAt(236))), 224u);
  EXPECT_EQ(CountChunksWithId(tree, dc, tree.FindAt(236)).before, 1u);
  EXPECT_EQ(offsetOf(NextChunkWithId(tree, *ParseChunkQuery("movi").id, kNoNode)), 212u);
  EXPECT_EQ(NextChunkWithId(tree, *ParseChunkQuery("zzzz").id, kNoNode), kNoNode);

  // Each offset and the chunk that holds it: a header, a list's type, a body, a pad byte.
  const std::vector<std::pair<uint64_t, uint64_t>> holding = {
      {0, 0}, {8, 0}, {100, 100}, {104, 100}, {220, 212}, {239, 236}, {247, 236}, {287, 248}};
  for (const auto& [offset, chunk] : holding) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(offsetOf(ChunkHolding(tree, offset)), chunk);
  }
}

}  // namespace
