#pragma once
// The desktop as the program sees it, in screen pixels: rectangles with right and bottom
// exclusive, and the work area of the primary screen (the desktop less docked bars).

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

struct TPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// False when there is no primary screen to ask; the area is then left as it was.
bool GetWorkArea(TRect& area);
