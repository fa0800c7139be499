// The tree reader: the chunks of a file in their real places, after damage too, and the
// reading as the structure window runs it (batches to a listener, a stop flag, failing reads).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>

#include "AviFixtures.h"
#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "WithoutHoles.h"
#include "decoders/ChunkIds.h"
#include "platform/FileFaults.h"
#include "tree/IndexMatch.h"

using namespace brisquen;
using namespace riff;

namespace {

struct TreeCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> tree;  // TreeLines
  friend void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }
};

class Tree : public testing::TestWithParam<TreeCase> {};

TEST_P(Tree, HoldsEveryChunkInItsPlace) {
  TestFiles files;
  const StructureResult result = ReadBytes(files, GetParam().bytes);
  EXPECT_EQ(result.end, ReadEnd::Finished);
  EXPECT_EQ(TreeLines(result.tree), GetParam().tree);
  EXPECT_EQ(result.readsPastEnd, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Tree,
    testing::Values(
        TreeCase{"SoundAvi",
                 avi::SoundAvi(),
                 {"0 RIFF 280 AVI ", "  12 LIST 192 hdrl", "    24 avih 56", "    88 LIST 116 strl",
                  "      100 strh 56", "      164 strf 40", "  212 LIST 28 movi", "    224 00dc 4",
                  "    236 00dc 3", "  248 idx1 32"}},
        // An INFO item with an unprintable id, three bytes short of another header before the
        // end of the file: nothing follows to vouch for it, and nothing is read past the end.
        TreeCase{"AnUnprintableItemAtTheEnd",
                 "RIFF" + Le32(200) + "AVI " + "LIST" + Le32(100) + "INFO" +
                     Header(std::string(4, '\0'), 2) + "ab" + "xyz",
                 {"0 RIFF 200 AVI ", "  12 LIST 100 INFO"}},
        // Unknown ids are chunks too, and a list's type need not be known.
        TreeCase{"UnknownIds",
                 Riff("AVI ", Chunk("vprp", "ab") + List("ISMP", Chunk("dmlh", "x"))),
                 {"0 RIFF 36 AVI ", "  12 vprp 2", "  22 LIST 14 ISMP", "    34 dmlh 1"}},
        // After a size damaged into 1 GiB the reading takes the chunk, its size marked as bad,
        // and finds the next chunk inside the list.
        TreeCase{
            "ResyncInsideAList",
            Riff("AVI ", List("movi", Header("01wb", 0x40000000) + "abcd" + Chunk("01wb", "wxyz"))),
            {"0 RIFF 40 AVI ", "  12 LIST 28 movi", "    24 01wb 1073741824 (bad size)",
             "    36 01wb 4"}},
        // Frame bytes that spell an id (here "JFIF" with a small size) are no chunk unless
        // another chunk follows them.
        TreeCase{"ResyncPassesOverLettersInFrames",
                 Riff("AVI ", List("movi", Header("00dc", 0x7FFFFFF0) + "\xFF\xD8JFIF" + Le32(2) +
                                               "\x01\x02\x03\x04" + Chunk("00dc", "next"))),
                 {"0 RIFF 50 AVI ", "  12 LIST 38 movi", "    24 00dc 2147483632 (bad size)",
                  "    46 00dc 4"}},
        TreeCase{"NoPadByte",
                 Riff("AVI ", List("movi", Header("00dc", 3) + "xyz" + Chunk("00dc", "abcd"))),
                 {"0 RIFF 40 AVI ", "  12 LIST 27 movi", "    24 00dc 3", "    35 00dc 4"}},
        // A list that counts too few bytes: its last chunk runs past it, and the reading goes
        // on after that chunk, where idx1 begins.
        TreeCase{"ChunkPastItsList",
                 avi::Patched(avi::SoundAvi(), 216, Le32(24)),
                 {"0 RIFF 280 AVI ", "  12 LIST 192 hdrl", "    24 avih 56", "    88 LIST 116 strl",
                  "      100 strh 56", "      164 strf 40", "  212 LIST 24 movi", "    224 00dc 4",
                  "    236 00dc 3", "  248 idx1 32"}},
        // A file whose writer never came back to write the sizes of the form and of movi.
        TreeCase{"UnfinishedSizes",
                 Header("RIFF", 0xFFFFFFFF) + "AVI " + Header("LIST", 0xFFFFFFFF) + "movi" +
                     Chunk("00dc", "abcd") + Chunk("00dc", "wxyz"),
                 {"0 RIFF 4294967295 AVI ", "  12 LIST 4294967295 movi", "    24 00dc 4",
                  "    36 00dc 4"}},
        // A recorder that crashed leaves the sizes of the form and of movi at 0: each holds
        // what follows it, up to a second form, which begins a new file.
        TreeCase{"SizesLeftAtZero",
                 Header("RIFF", 0) + "AVI " + Header("LIST", 0) + "movi" + Chunk("00dc", "abcd") +
                     Riff("AVI ", ""),
                 {"0 RIFF 0 AVI ", "  12 LIST 0 movi", "    24 00dc 4", "36 RIFF 4 AVI "}},
        // An id of zero bytes whose size fits its list is a chunk; a list of a type of its
        // own whose bytes form no chunk is not searched for chunks.
        TreeCase{"HabitsOfWriters",
                 Riff("AVI ", List("INFO", Chunk("ISFT", "ab") + Chunk(Zeros(4), "xyz")) +
                                  List("PRMI", Le32(7) + "00dcJUNK" + Le32(0))),
                 {"0 RIFF 66 AVI ", "  12 LIST 26 INFO", "    24 ISFT 2",
                  "    34 " + Zeros(4) + " 3", "  46 LIST 20 PRMI"}},
        // Bytes before the first form are passed over to the next RIFF or LIST.
        TreeCase{"GarbageBeforeTheForm",
                 "garbage, then" + Riff("AVI ", Chunk("JUNK", "")),
                 {"13 RIFF 12 AVI ", "  25 JUNK 0"}},
        // A list cut off before its type is a chunk like any other.
        TreeCase{"ListCutBeforeItsType",
                 Riff("AVI ", "") + Header("LIST", 4),
                 {"0 RIFF 4 AVI ", "12 LIST 4"}},
        TreeCase{"Nested",
                 Riff("AVI ", List("a   ", List("b   ", List("c   ", Chunk("leaf", ""))))),
                 {"0 RIFF 48 AVI ", "  12 LIST 36 a   ", "    24 LIST 24 b   ",
                  "      36 LIST 12 c   ", "        48 leaf 0"}}),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

// 3,000 lists, each inside the one before and each holding a movi and an idx1 after the next
// list: the shape whose nodes the search of a list's n-th chunk once climbed level by level.
ChunkTree DeepTreeWithIndexes() {
  constexpr uint32_t kLevels = 3000;
  ChunkTree tree;
  std::vector<uint32_t> lists;
  uint64_t offset = 0;
  uint32_t parent = kNoNode;
  for (uint32_t level = 0; level < kLevels; ++level, offset += 12) {
    parent =
        tree.Append(offset, 0xFFFFFFFF, MakeId("LIST"), MakeId("deep"), parent, BodyKind::List);
    lists.push_back(parent);
  }
  for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
    const uint32_t movi =
        tree.Append(offset, 16, MakeId("LIST"), MakeId("movi"), *list, BodyKind::List);
    tree.Append(offset + 12, 4, MakeId("00dc"), 0, movi, BodyKind::Plain);
    tree.Append(offset + 24, 16, MakeId("idx1"), 0, *list, BodyKind::Idx1);
    offset += 48;
  }
  return tree;
}

TEST(ChunkTree, FindsEveryNodeByRowAndByOffset) {
  TestFiles files;
  const StructureResult result = ReadBytes(files, avi::OpenDmlStandIn());
  const ChunkTree deep = DeepTreeWithIndexes();
  for (const ChunkTree* const each : {&result.tree, &deep}) {
    const ChunkTree& tree = *each;
    std::vector<uint32_t> children(tree.Size() + 1, 0);  // the last counts the top level
    for (uint32_t i = 0; i < tree.Size(); ++i) {
      const ChunkNode& node = tree[i];
      EXPECT_EQ(tree.ChildAt(node.parent, node.row), i);
      EXPECT_EQ(tree.FindAt(node.offset), i);
      EXPECT_EQ(tree.FindAt(node.offset + 1), kNoNode);
      EXPECT_EQ(tree.FindAtOrBefore(node.offset + 1), i);
      ++children[node.parent == kNoNode ? tree.Size() : node.parent];
      if (node.parent != kNoNode) {
        EXPECT_EQ(node.depth, tree[node.parent].depth + 1);
      }
    }
    for (uint32_t i = 0; i < tree.Size(); ++i) EXPECT_EQ(tree.ChildCount(i), children[i]);
    EXPECT_EQ(tree.ChildAt(kNoNode, tree.ChildCount(kNoNode)), kNoNode);
    EXPECT_EQ(tree.FindAtOrBefore(0), 0u);
  }
  EXPECT_EQ(result.tree.ChildCount(kNoNode), 3u);
}

// The search that goes on from where the last one ended finds what a search of the whole tree
// finds, whatever the order of the offsets asked: forward by one node, by leaps, standing
// still, backwards, before the first node and past the last.
TEST(IndexMatch, FindsWhatTheTreeFindsInAnyOrder) {
  const ChunkTree tree = DeepTreeWithIndexes();
  std::vector<uint64_t> forward;
  for (uint32_t i = 0; i < tree.Size(); ++i)
    for (const uint64_t offset : {tree[i].offset, tree[i].offset + 1}) forward.push_back(offset);
  std::vector<uint64_t> leaps;
  for (size_t i = 0; i < forward.size(); i += 1 + i % 97) leaps.push_back(forward[i]);
  const uint64_t last = tree[tree.Size() - 1].offset;
  std::vector<uint64_t> backAndForth = {last + 100, 0, last, 13, 13, 12, 500, 499, 0};
  for (const std::vector<uint64_t>* offsets : {&forward, &leaps, &backAndForth}) {
    IndexMatch match(tree);
    for (const uint64_t offset : *offsets) {
      EXPECT_EQ(match.FindAtOrBefore(offset), tree.FindAtOrBefore(offset)) << offset;
      EXPECT_EQ(match.FindAt(offset), tree.FindAt(offset)) << offset;
    }
  }
  ChunkTree oneLater;
  oneLater.Append(8, 0, MakeId("JUNK"), 0, kNoNode, BodyKind::Plain);
  IndexMatch match(oneLater);
  EXPECT_EQ(match.FindAtOrBefore(7), kNoNode);
  EXPECT_EQ(match.FindAtOrBefore(9), 0u);
  EXPECT_EQ(match.FindAtOrBefore(7), kNoNode);
}

// Copies the nodes it is told about into a tree of its own, as the structure window's model
// does on its own thread; optionally asks the reading to stop at its first news.
class CopyingListener : public StructureListener {
 public:
  ChunkTree copy;
  ReadProgress last;
  int calls = 0;
  std::atomic<bool>* stopAtFirstCall = nullptr;

  void NodesRead(const ChunkTree& tree, uint32_t first, ReadProgress progress) override {
    EXPECT_EQ(first, copy.Size());
    for (uint32_t i = first; i < tree.Size(); ++i) copy.Append(tree[i]);
    EXPECT_GE(progress.covered, last.covered);
    last = progress;
    ++calls;
    if (stopAtFirstCall != nullptr) stopAtFirstCall->store(true);
  }
};

TEST(StructureReading, HandsEveryNodeToTheListenerOnce) {
  TestFiles files;
  CopyingListener listener;
  const StructureResult result = ReadBytes(files, avi::OpenDmlStandIn(), {.listener = &listener});
  EXPECT_EQ(TreeLines(listener.copy), TreeLines(result.tree));
  for (uint32_t i = 0; i < result.tree.Size(); ++i) {
    EXPECT_EQ(listener.copy[i].row, result.tree[i].row);
    EXPECT_EQ(listener.copy[i].children, result.tree[i].children);
    EXPECT_EQ(listener.copy[i].body, result.tree[i].body);
  }
  EXPECT_EQ(listener.last.covered, result.fileSize);
  EXPECT_EQ(listener.last.fileSize, result.fileSize);
}

TEST(StructureReading, EndsAtOnceWhenTheStopFlagIsSet) {
  TestFiles files;
  // A gibibyte of zeros after a form, on a file system that keeps no holes: the reading steps
  // over them looking for the next chunk, and tells the listener of its progress while it does.
  const FileSystemWithoutHoles withoutHoles;
  const std::string form = Riff("AVI ", Chunk("JUNK", "abcd"));
  std::atomic<bool> stop = false;
  CopyingListener listener;
  listener.stopAtFirstCall = &stop;
  const std::string path = files.WriteSparse("zeros.avi", int64_t{1} << 30, 0, form);
  const StructureResult result = ReadStructure(path, {.stop = &stop, .listener = &listener});
  EXPECT_EQ(result.end, ReadEnd::Stopped);
  EXPECT_EQ(TreeLines(result.tree), (std::vector<std::string>{"0 RIFF 16 AVI ", "  12 JUNK 4"}));
  EXPECT_LT(listener.last.covered, result.fileSize);
  EXPECT_EQ(result.findings.Total(), 0u);

  // Set before the reading begins, the flag lets it read nothing.
  const StructureResult none = ReadBytes(files, avi::SoundAvi(), {.stop = &stop});
  EXPECT_EQ(none.end, ReadEnd::Stopped);
  EXPECT_TRUE(none.tree.Empty());
}

TEST(StructureReading, ReportsAFailingReadAndWhereItWas) {
  TestFiles files;
  const std::string path = files.Write("f.avi", avi::SoundAvi());
  TByteFile file;
  ASSERT_TRUE(file.Open(path));
  FileFaults faults{.readCovering = 0};
  file.SetFaults(&faults);
  const StructureResult result = ReadStructure(file);
  EXPECT_EQ(result.end, ReadEnd::ReadFailed);
  EXPECT_EQ(result.problem, "reading the file failed at 0x00000000");
  EXPECT_EQ(result.findings.Total(), 0u);
}

// Garbage at the start of a sparse list of 4 MiB, the rest a hole: printable garbage that looks
// like a chunk every 8 bytes ("abcd" and a size that ends in the hole), or control characters
// that never do. The search past it reads what it holds in memory and asks the file system
// about the hole: the printable kind costs no read a candidate, where it once cost one each.
TEST(StructureReading, ASearchOverPrintableGarbageReadsNoMoreThanOverAnyOther) {
  TestFiles files;
  constexpr uint32_t kList = 4 << 20;
  const auto readsOver = [&](const std::string& garbage) {
    const std::string head = Header("RIFF", 12 + kList) + "AVI " + Header("LIST", kList) + "movi";
    const std::string path =
        files.WriteSparse("garbage.avi", static_cast<int64_t>(head.size()) + kList - 4,
                          {{0, head}, {static_cast<int64_t>(head.size()), garbage}});
    TByteFile file;
    EXPECT_TRUE(file.Open(path));
    FileFaults counts;
    file.SetFaults(&counts);
    const StructureResult result = ReadStructure(file);
    EXPECT_EQ(result.end, ReadEnd::Finished);
    EXPECT_EQ(result.tree.Size(), 2u);  // RIFF and movi: nothing in the garbage is taken
    return counts.reads;
  };
  for (const size_t size : {size_t{256} << 10, size_t{512} << 10}) {
    // Not a chunk where the list's first chunk should be: the search begins at once.
    std::string printable(4, '\x01'), control;
    while (printable.size() < size) printable += "abcd" + Le32((2 << 20) + 4);
    for (size_t i = 0; i < size; ++i) control += static_cast<char>(1 + i % 31);
    const int printableReads = readsOver(printable), controlReads = readsOver(control);
    EXPECT_LE(printableReads, 2 * controlReads) << size;
  }
}

TEST(StructureReading, SaysWhyAFileCannotBeOpenedAsTheCommandLineDoes) {
  TestFiles files;
  const std::string fifo = files.PathOf("fifo.avi");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* problem;
  } cases[] = {
      {files.PathOf("missing.avi"), "the file cannot be opened: No such file or directory"},
      {fifo, "the file cannot be opened: Is a FIFO, not a regular file"},
      {"/dev/zero", "the file cannot be opened: Is a character device, not a regular file"},
  };
  for (const auto& c : cases) {
    const StructureResult result = ReadStructure(c.path);
    EXPECT_EQ(result.end, ReadEnd::NotOpened) << c.path;
    EXPECT_EQ(result.problem, c.problem);
  }
}

}  // namespace
