#pragma once
// Where the main window may go on the desktop: a tenth of it stays within reach at the left,
// right and bottom of the work area, its top stays below the area's top, and an edge that
// comes within 9 pixels of the matching edge of the area lands on it.

#include <cstdint>

#include "platform/Screen.h"

namespace brisquen {

// value / 10 rounded to the nearest integer, an exact half to the even neighbour.
int64_t RoundTenth(int64_t value);

// The corrected top-left corner for a proposed one. width and height are the window's outer
// size before the change that is being proposed.
TPoint SnapToWorkArea(TPoint proposed, const TRect& workArea, int width, int height);

}  // namespace brisquen
