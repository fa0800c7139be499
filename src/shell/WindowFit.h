#pragma once
// Where the main window opens on a small screen. The designed size, scaled to the screen, can
// be taller than the whole work area (at 150 % on a screen 1000 pixels high), leaving its
// lower part out of reach.

#include "platform/Screen.h"

namespace brisquen {

// The window's outer frame at start: the designed one where it lies inside the work area;
// moved inside where it fits the area (the designed place of a window on a screen 800 pixels
// high leaves its lower part out of reach); otherwise as large as fits, never below the
// minimum size, and moved inside the area.
TRect FitIntoWorkArea(const TRect& designed, const TRect& workArea, int minWidth, int minHeight);

}  // namespace brisquen
