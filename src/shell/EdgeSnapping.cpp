#include "shell/EdgeSnapping.h"

#include <cstdlib>

namespace brisquen {

namespace {
constexpr int64_t kSnapDistance = 10;  // a distance below this snaps

bool Near(int64_t a, int64_t b) {
  return std::llabs(a - b) < kSnapDistance;
}
}  // namespace

int64_t RoundTenth(int64_t value) {
  int64_t quotient = value / 10;
  int64_t remainder = value % 10;
  if (remainder < 0) {  // division truncates; the rounding below wants the floor
    remainder += 10;
    --quotient;
  }
  if (remainder > 5 || (remainder == 5 && quotient % 2 != 0)) ++quotient;
  return quotient;
}

TPoint SnapToWorkArea(TPoint proposed, const TRect& workArea, int width, int height) {
  // Wide enough that no sum of screen coordinates and sizes can overflow.
  int64_t x = proposed.x;
  int64_t y = proposed.y;
  const int64_t w = width;
  const int64_t h = height;
  const int64_t outsideLeft = RoundTenth(9 * w);
  const int64_t insideRight = RoundTenth(w);
  const int64_t insideBottom = RoundTenth(h);

  if (x < workArea.Left - outsideLeft)
    x = workArea.Left - outsideLeft;
  else if (x > workArea.Right - insideRight)
    x = workArea.Right - insideRight;
  if (y < workArea.Top)
    y = workArea.Top;
  else if (y > workArea.Bottom - insideBottom)
    y = workArea.Bottom - insideBottom;

  // Right after left and bottom after top: when both edges of a pair are in reach, the right
  // and the bottom one win.
  if (Near(x, workArea.Left)) x = workArea.Left;
  if (Near(x + w, workArea.Right)) x = workArea.Right - w;
  if (Near(y, workArea.Top)) y = workArea.Top;
  if (Near(y + h, workArea.Bottom)) y = workArea.Bottom - h;
  return {static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace brisquen
