// The structure window's frame panes, headless: the strip of frames selects the frame nearest a
// click and marks the key frames that the index flags as soon as the file is read; the picture
// pane shows, once its thread has decoded the chunk, what the decoder says of a frame that holds
// no picture, and nothing for a chunk of no stream; the frame check marks the tree's rows.

#include <gtest/gtest.h>

#include <QTest>

#include "AviFixtures.h"
#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "StructureWindowFixture.h"
#include "TestFiles.h"
#include "decoders/FourCC.h"
#include "shell/ChunkTreeModel.h"
#include "shell/FindingsList.h"
#include "shell/FramePane.h"
#include "shell/FrameTimeline.h"
#include "shell/StructureWindow.h"

using namespace brisquen;

namespace {

// The sound AVI of AviFixtures.h (kSound): frames '00dc' of 4 and 3 bytes at 224 and 236,
// 288 bytes.

TEST(FrameTimeline, AClickSelectsTheFrameNearest) {
  TestFiles files;
  const StructureResult result = ReadBytes(files, kSound);
  FrameTimeline timeline;
  timeline.resize(289, 30);
  timeline.SetTree(result.tree, result.fileSize, {});
  std::vector<uint64_t> chosen;
  timeline.OnChosen = [&](uint64_t offset) { chosen.push_back(offset); };
  // One pixel a byte: the frames lie at 224 and 236, the header at 0 and idx1 at 248.
  for (const int x : {0, 229, 231, 288}) QTest::mouseClick(&timeline, Qt::LeftButton, {}, {x, 10});
  EXPECT_EQ(chosen, (std::vector<uint64_t>{224, 224, 236, 236}));
}

// Frames far more than the strip's columns, so that a column sums up whole blocks of them: each
// column shows what its frames show taken one by one, its tallest frame, red where one of them
// is, key where one of them is.
TEST(FrameTimeline, AColumnOfManyFramesShowsTheTallestAndAnyKeyOrRedOfThem) {
  StripMarks strip;
  uint32_t state = 7;
  const auto next = [&] { return state = state * 1103515245u + 12345u; };
  constexpr uint64_t kFileSize = 20000000;
  for (uint64_t offset = 0; offset < kFileSize; offset += 16 + next() % 64) {
    const uint32_t size = next() >> 20;
    strip.marks.push_back({offset, size, next() % 997 == 0, next() % 4999 == 0});
    strip.largest = std::max(strip.largest, size);
  }
  SumUpBlocks(strip);
  FrameTimeline timeline;
  timeline.resize(301, 36);
  const StripMarks marks = strip;
  timeline.SetMarks(std::move(strip), kFileSize, {});
  const QImage image = timeline.grab().toImage();
  const int room = timeline.height() - 6;
  std::vector<uint32_t> tallest(301, 0);
  std::vector<bool> any(301, false), key(301, false), red(301, false);
  for (const StripMark& mark : marks.marks) {
    const auto x = static_cast<size_t>(static_cast<double>(mark.offset) / kFileSize * 300);
    any[x] = true;
    tallest[x] = std::max(tallest[x], mark.size);
    key[x] = key[x] || mark.key;
    red[x] = red[x] || mark.red;
  }
  const QColor base = timeline.palette().base().color();
  const QColor keyColour = timeline.palette().highlight().color();
  for (int x = 0; x < 301; ++x) {
    SCOPED_TRACE(x);
    const auto at = static_cast<size_t>(x);
    if (red[at]) {
      EXPECT_EQ(image.pixelColor(x, 20), QColor(220, 0, 0));
      continue;
    }
    if (!any[at]) {
      EXPECT_EQ(image.pixelColor(x, timeline.height() - 1), base);
      continue;
    }
    const int height = 2 + static_cast<int>(uint64_t{tallest[at]} * (room - 2) / marks.largest);
    EXPECT_NE(image.pixelColor(x, timeline.height() - height), base);
    EXPECT_EQ(image.pixelColor(x, timeline.height() - height - 1), base);
    EXPECT_EQ(image.pixelColor(x, 0) == keyColour, key[at]);
  }
}

// Of the frames at `offsets`, those the strip marks as key frames: the top of their column in
// the colour of key frames.
std::vector<uint64_t> KeyMarks(FrameTimeline& timeline, uint64_t fileSize,
                               const std::vector<uint64_t>& offsets) {
  const QImage strip = timeline.grab().toImage();
  const QColor key = timeline.palette().highlight().color();
  std::vector<uint64_t> marked;
  for (const uint64_t offset : offsets) {
    const auto x = static_cast<int>(static_cast<double>(offset) / static_cast<double>(fileSize) *
                                    (strip.width() - 1));
    if (strip.pixelColor(x, 0) == key) marked.push_back(offset);
  }
  return marked;
}

struct KeyFrameCase {
  const char* name;
  std::string bytes;
  std::vector<uint64_t> keys;  // the frames an index flags key
};

// The entries of the sound AVI's idx1 lie at 256 and 272, each with its dwFlags 4 bytes in.
// The stand-in for OpenDML has two frames of 6 bytes in each of its three forms; each form's
// ix00 flags the first a key frame and not the second (0x80000000 in its dwSize), as the idx1
// of the first form does.
const KeyFrameCase kKeyFrameCases[] = {
    {"both flagged", kSound, {224, 236}},
    {"the second unflagged", avi::Patched(kSound, 276, riff::Le32(0)), {224}},
    {"none flagged",
     avi::Patched(avi::Patched(kSound, 260, riff::Le32(0)), 276, riff::Le32(0)),
     {}},
    {"no index", avi::SoundAvi({.idx1 = false}), {}},
    // Its frames lie at 572 and 586, 712 and 726, 812 and 826.
    {"a standard index in each form", avi::OpenDmlStandIn(), {572, 712, 812}},
};

TEST_F(StructureWindowTest, TheStripMarksTheKeyFramesTheIndexFlagsOnceTheFileIsRead) {
  for (const KeyFrameCase& c : kKeyFrameCases) {
    SCOPED_TRACE(c.name);
    const StructureResult result = ReadBytes(files, c.bytes);
    std::vector<uint64_t> frames;
    for (uint32_t i = 0; i < result.tree.Size(); ++i)
      if (FourCCToStr(result.tree[i].id) == "00dc") frames.push_back(result.tree[i].offset);
    Scan(files.Write("keys.avi", c.bytes));
    form->ShowStructure();
    StructureWindow& window = ReadWindow();
    EXPECT_EQ(KeyMarks(*window.Timeline, c.bytes.size(), frames), c.keys);
  }
}

uint32_t NodeAt(const ChunkTree& tree, uint64_t offset) {
  for (uint32_t i = 0; i < tree.Size(); ++i)
    if (tree[i].offset == offset) return i;
  return kNoNode;
}

TEST(FramePane, ShowsWhatTheDecoderSaysOfAFrameWithoutAPicture) {
  TestFiles files;
  const StructureResult result = ReadBytes(files, kSound);
  FramePane pane;
  pane.resize(200, 150);
  pane.SetFile(files.PathOf("structure.avi"), result.tree);
  pane.ShowChunk(NodeAt(result.tree, 224));
  QTRY_VERIFY_WITH_TIMEOUT(pane.Shown().kind != ChunkPicture::Kind::None, 10000);
  EXPECT_EQ(pane.Shown().kind, ChunkPicture::Kind::Words);
  EXPECT_EQ(pane.Shown().words, "No JPEG data found in image");

  // strh is no stream's data: the pane shows nothing.
  pane.ShowChunk(NodeAt(result.tree, 100));
  QTRY_VERIFY_WITH_TIMEOUT(!pane.Busy(), 10000);
  QTest::qWait(50);
  EXPECT_EQ(pane.Shown().kind, ChunkPicture::Kind::None);
}

TEST_F(StructureWindowTest, TheFrameCheckMarksTheRowsOfWhatItFindsBesideTheStructuresMarks) {
  // Entry 0 of idx1 (at 256) names a chunk of sound that movi does not hold: the structure's
  // finding. The MJPEG frames hold no picture: the frame check's.
  Scan(files.Write("frames.avi", avi::Patched(kSound, 256, "00wb")));
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  ChunkTreeModel& model = window.Model();
  const QModelIndex frame = model.ReachNode(model.Tree().FindAt(224));
  const QModelIndex idx1 = model.ReachNode(model.Tree().FindAt(248));
  const auto marked = [](const QModelIndex& row) {
    return row.data(ChunkTreeModel::MarkRole).toBool();
  };
  ASSERT_TRUE(marked(idx1));
  EXPECT_FALSE(marked(frame));
  EXPECT_TRUE(frame.data(Qt::ToolTipRole).toString().isEmpty());

  window.CheckFrames();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.CheckingFrames(); }, 20000));
  EXPECT_TRUE(marked(frame));
  EXPECT_TRUE(marked(idx1));
  EXPECT_FALSE(marked(model.ReachNode(model.Tree().FindAt(100))));  // strh
  const QString tip = frame.data(Qt::ToolTipRole).toString();
  EXPECT_TRUE(tip.contains("do not decode")) << tip.toStdString();
  EXPECT_FALSE(frame.data(Qt::DecorationRole).isNull());
}

TEST_F(StructureWindowTest, TheFrameCheckOfAFileChangedSinceMarksNoRowsOfTheTreeShown) {
  const std::string path = files.Write("changed.avi", kSound);
  Scan(path);
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  // A chunk more before hdrl: each node of the file read now is the one after it in the tree
  // shown, whose frame at 236 would take the mark of the frame that now lies at 236 + 12.
  const avi::Pieces pieces = avi::SoundAviPieces();
  files.Write("changed.avi", riff::Riff("AVI ", riff::Chunk("JUNK", "1234") + pieces.hdrl +
                                                    pieces.movi + pieces.idx1));
  window.CheckFrames();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.CheckingFrames(); }, 20000));
  ChunkTreeModel& model = window.Model();
  for (const uint64_t offset : {224, 236})
    EXPECT_FALSE(
        model.ReachNode(model.Tree().FindAt(offset)).data(ChunkTreeModel::MarkRole).toBool())
        << offset;
  EXPECT_EQ(window.Findings->topLevelItemCount(), 1);
}

}  // namespace
