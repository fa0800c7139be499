// The structure window's frame panes alone, headless: the strip of frames selects the frame
// nearest a click, and the picture pane shows, once its thread has decoded the chunk, what the
// decoder says of a frame that holds no picture, and nothing for a chunk of no stream.

#include <gtest/gtest.h>

#include <QTest>

#include "AviFixtures.h"
#include "StructureTestSupport.h"
#include "TestFiles.h"
#include "shell/FramePane.h"
#include "shell/FrameTimeline.h"

using namespace brisquen;

namespace {

// The sound AVI of AviFixtures.h: frames '00dc' of 4 and 3 bytes at 224 and 236, 288 bytes.
const std::string kSound = avi::SoundAvi();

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

}  // namespace
