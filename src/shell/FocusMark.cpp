/*
 * Draws a highlight frame round the focused pane's viewport and leaves the painter's state as it
 * was.
 */
#include "shell/FocusMark.h"

#include <QAbstractScrollArea>
#include <QPainter>

namespace brisquen {

void PaintFocusMark(const QAbstractScrollArea& pane, QPainter& painter) {
  if (!pane.hasFocus()) return;
  painter.save();
  painter.setPen(QPen(pane.palette().color(QPalette::Highlight), 2));
  painter.setBrush(Qt::NoBrush);
  // Inset by one pixel, the two-pixel pen stays inside the viewport.
  painter.drawRect(pane.viewport()->rect().adjusted(1, 1, -1, -1));
  painter.restore();
}

}  // namespace brisquen
