#pragma once
// The frame a pane of the structure window draws inside its view while it has the keys, so that
// a person sees where they go: the tree shows its current row, a list with nothing current and
// the hex pane would show nothing at all.

class QAbstractScrollArea;
class QPainter;

namespace brisquen {

// Paints the frame where `pane` has the focus; `painter` paints on its viewport.
void PaintFocusMark(const QAbstractScrollArea& pane, QPainter& painter);

}  // namespace brisquen
