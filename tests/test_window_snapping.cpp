// The main window snaps while a scan runs: a move or resize handled in the middle of a walk is
// corrected there and then, and the walk goes on to the end of the file.

#include <gtest/gtest.h>

#include <QTimer>
#include <cstdlib>
#include <ostream>

#include "RiffBuilder.h"
#include "TestFiles.h"
#include "platform/Application.h"
#include "platform/Screen.h"
#include "shell/Unit1.h"

using namespace brisquen;

namespace {

// Gives the window's outer frame a new place and outer size in one change, as dragging its
// left or top border does.
void SetFrame(QWidget& window, QPoint topLeft, QSize outer) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  window.setGeometry(QRect(topLeft + (client.topLeft() - frame.topLeft()),
                           outer - (frame.size() - client.size())));
}

// The designed client area in the 2-pixel frame that the offscreen platform draws around it.
const QSize kOuter(569, 719);

// Places relative to the work area's top-right corner: of the 569 x 719 frame, 57 must stay
// in at the right, and it is flush right at -569. (The offscreen platform nudges a frame placed
// left of the screen back by its border, so the left limit is left to the test under X.)
struct DuringScanCase {
  const char* name;
  friend void PrintTo(const DuringScanCase& c, std::ostream* os) { *os << c.name; }
  QPoint proposed;
  QSize outer;
  QPoint expected;
};

class MoveDuringScan : public testing::TestWithParam<DuringScanCase> {};

TEST_P(MoveDuringScan, SnapsAndTheScanGoesOn) {
  const DuringScanCase& c = GetParam();
  TForm1 form;
  form.show();
  Application->ProcessMessagesNow();
  ASSERT_EQ(form.frameGeometry().size(), kOuter);
  TRect area;
  ASSERT_TRUE(GetWorkArea(area));
  const QPoint origin(area.Right, area.Top);
  const QPoint expected = origin + c.expected;

  TestFiles files;
  const std::string path = files.Write("noid.avi", riff::NoIdBytes(3'000'000));
  bool movedDuringScan = false;
  bool snappedDuringScan = false;
  QTimer::singleShot(0, &form, [&] {
    movedDuringScan = form.Scanner().Scanning();
    SetFrame(form, origin + c.proposed, c.outer);
  });
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (form.Scanner().Scanning() && form.frameGeometry().topLeft() == expected)
      snappedDuringScan = true;
  });
  watch.start(1);
  form.ScanFile(path);
  watch.stop();

  EXPECT_TRUE(movedDuringScan);
  EXPECT_TRUE(snappedDuringScan);
  EXPECT_EQ(form.frameGeometry().topLeft(), expected);
  EXPECT_EQ(form.frameGeometry().size(), c.outer);
  // Every byte was stepped over up to the last three, which cannot form an id.
  ASSERT_EQ(form.Memo1->Lines.Count(), 1u);
  EXPECT_EQ(form.Memo1->Lines[0].ToString(), "          Read error");
}

INSTANTIATE_TEST_SUITE_P(
    Window, MoveDuringScan,
    testing::Values(
        DuringScanCase{"FarRightNearTheTop", {3000, 7}, kOuter, {-57, 0}},
        // 7 short of flush right at the old width, 28 at the new one: the old width counts.
        DuringScanCase{"WiderByTheLeftBorder", {-576, 50}, {604, 719}, {-569, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
