#pragma once
// A top-level window fitted into the work area once more when the window manager has framed
// it. Before a window is shown its frame is unknown: a window sized to the work area then ends
// below the screen by the height of its title bar.

class QWidget;

namespace brisquen {

// Fits the window (FitWindowIntoWorkArea) once it is shown, and again the first time its
// frame differs from the window itself, which never happens without a window manager.
void FitWhenFramed(QWidget* window);

}  // namespace brisquen
