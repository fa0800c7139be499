// Where a proposed window place ends up: the limits that keep a tenth of the window within
// reach, the snap to each edge of the work area, and the rounding of the tenths.

#include <gtest/gtest.h>

#include <ostream>

#include "shell/EdgeSnapping.h"

using namespace brisquen;

namespace {

constexpr TRect kDesktop{0, 0, 1920, 1040};
// A work area with bars docked at the left, top, right and bottom.
constexpr TRect kDocked{100, 50, 1380, 1074};

struct SnapCase {
  const char* name;
  TRect area;
  int width, height;
  TPoint proposed, expected;
  friend void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }
};

class SnapTable : public testing::TestWithParam<SnapCase> {};

TEST_P(SnapTable, CorrectsTheProposedCorner) {
  const SnapCase& c = GetParam();
  const TPoint result = SnapToWorkArea(c.proposed, c.area, c.width, c.height);
  EXPECT_EQ(result.x, c.expected.x);
  EXPECT_EQ(result.y, c.expected.y);
}

// The designed window, 573 x 739: 516 may hang out at the left, 57 must stay in at the
// right and 74 at the bottom; it is flush right at x 1347 and flush bottom at y 301.
INSTANTIATE_TEST_SUITE_P(
    WorkedExample, SnapTable,
    testing::Values(SnapCase{"FarUpLeft", kDesktop, 573, 739, {-600, -50}, {-516, 0}},
                    SnapCase{"FarDownRight", kDesktop, 573, 739, {1900, 1000}, {1863, 966}},
                    SnapCase{"NearRightAndBottom", kDesktop, 573, 739, {1345, 296}, {1347, 301}},
                    SnapCase{"NearLeft", kDesktop, 573, 739, {7, 12}, {0, 12}},
                    SnapCase{"NearTopLeftOutside", kDesktop, 573, 739, {-9, 9}, {0, 0}},
                    SnapCase{"AboveTheTop", kDesktop, 573, 739, {10, -3}, {10, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// 9 pixels from an edge, inside or outside, snaps; 10 does not.
INSTANTIATE_TEST_SUITE_P(
    SnapDistance, SnapTable,
    testing::Values(SnapCase{"Left9In", kDesktop, 573, 739, {9, 500}, {0, 500}},
                    SnapCase{"Left10In", kDesktop, 573, 739, {10, 500}, {10, 500}},
                    SnapCase{"Left9Out", kDesktop, 573, 739, {-9, 500}, {0, 500}},
                    SnapCase{"Left10Out", kDesktop, 573, 739, {-10, 500}, {-10, 500}},
                    SnapCase{"Right9In", kDesktop, 573, 739, {1338, 500}, {1347, 500}},
                    SnapCase{"Right10In", kDesktop, 573, 739, {1337, 500}, {1337, 500}},
                    SnapCase{"Right9Out", kDesktop, 573, 739, {1356, 500}, {1347, 500}},
                    SnapCase{"Right10Out", kDesktop, 573, 739, {1357, 500}, {1357, 500}},
                    SnapCase{"Top9In", kDesktop, 573, 739, {500, 9}, {500, 0}},
                    SnapCase{"Top10In", kDesktop, 573, 739, {500, 10}, {500, 10}},
                    SnapCase{"Top9Out", kDesktop, 573, 739, {500, -9}, {500, 0}},
                    SnapCase{"Top10OutHeldByLimit", kDesktop, 573, 739, {500, -10}, {500, 0}},
                    SnapCase{"Bottom9In", kDesktop, 573, 739, {500, 292}, {500, 301}},
                    SnapCase{"Bottom10In", kDesktop, 573, 739, {500, 291}, {500, 291}},
                    SnapCase{"Bottom9Out", kDesktop, 573, 739, {500, 310}, {500, 301}},
                    SnapCase{"Bottom10Out", kDesktop, 573, 739, {500, 311}, {500, 311}}),
    [](const auto& info) { return std::string(info.param.name); });

// Exact halves of a tenth go to the even neighbour: 184.5 -> 184, 20.5 -> 20, 193.5 -> 194,
// 21.5 -> 22.
INSTANTIATE_TEST_SUITE_P(
    Halves, SnapTable,
    testing::Values(SnapCase{"W205DownLeft", kDesktop, 205, 205, {-10000, 10000}, {-184, 1020}},
                    SnapCase{"W205UpRight", kDesktop, 205, 205, {10000, -10000}, {1900, 0}},
                    SnapCase{"W215DownLeft", kDesktop, 215, 215, {-10000, 10000}, {-194, 1018}},
                    SnapCase{"W215UpRight", kDesktop, 215, 215, {10000, -10000}, {1898, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A window about as large as the work area: placed at the left or top edge it ends flush with
// the right or bottom one, even when that pushes its other edge outside the area.
INSTANTIATE_TEST_SUITE_P(
    NearlyTheAreasSize, SnapTable,
    testing::Values(SnapCase{"Narrower9", kDesktop, 1911, 500, {0, 200}, {9, 200}},
                    SnapCase{"Wider9", kDesktop, 1929, 500, {0, 200}, {-9, 200}},
                    SnapCase{"Wider10", kDesktop, 1930, 500, {0, 200}, {0, 200}},
                    SnapCase{"Lower9", kDesktop, 500, 1031, {200, 0}, {200, 9}},
                    SnapCase{"Taller9", kDesktop, 500, 1049, {200, 0}, {200, -9}},
                    SnapCase{"Taller9ProposedAbove", kDesktop, 500, 1049, {200, -40}, {200, -9}},
                    SnapCase{"Taller10", kDesktop, 500, 1050, {200, 0}, {200, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Limits and snaps are measured from the work area's own edges.
INSTANTIATE_TEST_SUITE_P(
    AreaOffTheOrigin, SnapTable,
    testing::Values(SnapCase{"FarUpLeft", kDocked, 573, 739, {-1000, -1000}, {-416, 50}},
                    SnapCase{"FarDownRight", kDocked, 573, 739, {5000, 5000}, {1323, 1000}},
                    SnapCase{"NearTopLeft", kDocked, 573, 739, {109, 59}, {100, 50}},
                    SnapCase{"JustOutOfReachTopLeft", kDocked, 573, 739, {110, 60}, {110, 60}},
                    SnapCase{"NearTheScreensTopLeft", kDocked, 573, 739, {5, 5}, {5, 50}},
                    SnapCase{"NearRight", kDocked, 573, 739, {815, 300}, {807, 300}},
                    SnapCase{"NearBottom", kDocked, 573, 739, {300, 344}, {300, 335}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoundTenth, HalvesGoToTheEvenNeighbour) {
  struct Case {
    int64_t value, rounded;
  };
  for (const Case& c : {Case{5157, 516}, Case{573, 57}, Case{739, 74}, Case{1845, 184},
                        Case{205, 20}, Case{1935, 194}, Case{215, 22}, Case{5, 0}, Case{15, 2},
                        Case{-5, 0}, Case{-15, -2}, Case{-16, -2}, Case{-14, -1}})
    EXPECT_EQ(RoundTenth(c.value), c.rounded) << c.value;
}

}  // namespace
