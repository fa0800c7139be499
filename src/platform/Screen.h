#pragma once
// The desktop as the program sees it, in screen pixels: rectangles with right and bottom
// exclusive, and the work area of the primary screen (the desktop less docked bars).

#include <optional>

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// False when there is no primary screen to ask; the area is then left as it was.
bool GetWorkArea(TRect& area);
// Makes GetWorkArea report this area instead of the screen's, until reset: for tests of a
// small screen on any machine.
void OverrideWorkArea(std::optional<TRect> area);
