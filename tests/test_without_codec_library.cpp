// The window on a system without the codec library, the test process started with the shim
// that makes its loading fail (NoCodecLibraryShim.cpp): the picture pane and the frame check
// say why they cannot run, and the structure is read and shown as ever.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <string>

#include "StructureTestSupport.h"
#include "StructureWindowFixture.h"
#include "TestFiles.h"
#include "shell/FramePane.h"
#include "shell/StructureWindow.h"

using namespace brisquen;

namespace {

const std::string kNoLibrary = "the codec library cannot be loaded: libavcodec.so.";

TEST(FramePane, WithoutTheCodecLibrarySaysWhyNoFrameIsShown) {
  TestFiles files;
  const StructureResult result = ReadBytes(files, kSound);
  FramePane pane;
  pane.resize(200, 150);
  pane.SetFile(files.PathOf("structure.avi"), result.tree);
  pane.ShowChunk(result.tree.FindAt(224));
  QTRY_VERIFY_WITH_TIMEOUT(pane.Shown().kind != ChunkPicture::Kind::None, 10000);
  EXPECT_EQ(pane.Shown().kind, ChunkPicture::Kind::Words);
  EXPECT_EQ(pane.Shown().words.rfind("frames of this stream are not shown: " + kNoLibrary, 0), 0u)
      << pane.Shown().words;
}

TEST_F(StructureWindowTest, WithoutTheCodecLibraryTheFrameCheckSaysWhyItCannotRun) {
  Scan(files.Write("frames.avi", kSound));
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  window.CheckFrames();
  EXPECT_FALSE(window.CheckingFrames());
  const std::string status = window.Status->text().toStdString();
  EXPECT_EQ(status.rfind("The frames cannot be checked: " + kNoLibrary, 0), 0u) << status;
}

}  // namespace
