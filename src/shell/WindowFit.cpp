#include "shell/WindowFit.h"

#include <algorithm>

namespace brisquen {

TRect FitIntoWorkArea(const TRect& designed, const TRect& workArea, int minWidth, int minHeight) {
  const int width = designed.Right - designed.Left;
  const int height = designed.Bottom - designed.Top;
  const int areaWidth = workArea.Right - workArea.Left;
  const int areaHeight = workArea.Bottom - workArea.Top;

  const int fitWidth = std::max(minWidth, std::min(width, areaWidth));
  const int fitHeight = std::max(minHeight, std::min(height, areaHeight));
  // Inside the area where it fits, its top left corner in the area where it cannot.
  const int left = std::max(workArea.Left, std::min(designed.Left, workArea.Right - fitWidth));
  const int top = std::max(workArea.Top, std::min(designed.Top, workArea.Bottom - fitHeight));
  return {left, top, left + fitWidth, top + fitHeight};
}

}  // namespace brisquen
