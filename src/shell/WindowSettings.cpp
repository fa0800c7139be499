#include "shell/WindowSettings.h"

#include <QHeaderView>
#include <QSettings>
#include <QSplitter>
#include <QWidget>
#include <algorithm>

#include "platform/Screen.h"
#include "shell/WindowFit.h"

namespace brisquen {

QSettings ProgramSettings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brisquen"),
                   QStringLiteral("Brisquen"));
}

namespace {
const QString kGeometry = QStringLiteral("geometry");

// A pane dragged shut leaves a handle of a few pixels as the only way back: none is shut by a
// drag, and one remembered shut (or narrower than it can be) opens at its least size, taken
// from the largest.
void KeepEveryPaneOpen(QSplitter* splitter) {
  splitter->setChildrenCollapsible(false);
  QList<int> sizes = splitter->sizes();
  bool changed = false;
  for (int i = 0; i < sizes.size(); ++i) {
    const QWidget* const pane = splitter->widget(i);
    const QSize least = pane->minimumSizeHint().expandedTo(pane->minimumSize());
    const int leastSize =
        splitter->orientation() == Qt::Horizontal ? least.width() : least.height();
    if (sizes[i] >= leastSize) continue;
    const auto largest = std::max_element(sizes.begin(), sizes.end());
    *largest -= leastSize - sizes[i];
    sizes[i] = leastSize;
    changed = true;
  }
  if (changed) splitter->setSizes(sizes);
}
}  // namespace

WindowSettings::WindowSettings(QWidget* window, QList<QSplitter*> splitters,
                               QList<QHeaderView*> headers)
    : window_(window), splitters_(std::move(splitters)), headers_(std::move(headers)) {
  for (QSplitter* splitter : splitters_) splitter->setChildrenCollapsible(false);
}

QString WindowSettings::Group() const {
  return window_->objectName();
}

bool WindowSettings::Restore() const {
  QSettings settings = ProgramSettings();
  settings.beginGroup(Group());
  const QByteArray geometry = settings.value(kGeometry).toByteArray();
  if (geometry.isEmpty() || !window_->restoreGeometry(geometry)) return false;
  for (QSplitter* splitter : splitters_) {
    // The state holds whether panes may be shut, too.
    splitter->restoreState(settings.value(splitter->objectName()).toByteArray());
    KeepEveryPaneOpen(splitter);
  }
  for (QHeaderView* header : headers_)
    header->restoreState(settings.value(header->objectName()).toByteArray());
  return true;
}

void WindowSettings::Save() const {
  QSettings settings = ProgramSettings();
  settings.beginGroup(Group());
  settings.setValue(kGeometry, window_->saveGeometry());
  for (QSplitter* splitter : splitters_)
    settings.setValue(splitter->objectName(), splitter->saveState());
  for (QHeaderView* header : headers_) settings.setValue(header->objectName(), header->saveState());
}

void FitWindowIntoWorkArea(QWidget* window) {
  TRect area;
  if (!GetWorkArea(area)) return;
  // At a scaling such as 150 %, an area of 1366 pixels is 910.67 device-independent ones, and
  // a window 911 wide is 1367 pixels wide.
  const qreal ratio = window->devicePixelRatioF();
  // Only a fractional ratio fails this comparison. In the example above the right edge drops from
  // 911 to 910, which is 1365 real pixels and fits into 1366.
  if (ratio != static_cast<int>(ratio)) {
    --area.Right;
    --area.Bottom;
  }
  // Before the window is shown, and without a window manager, the frame is the window itself.
  const QRect client = window->geometry();
  const QRect frame = window->isVisible() ? window->frameGeometry() : client;
  // QRect's right() and bottom() lie one short of left + width and top + height. That cancels out
  // in these differences but would not in a TRect, hence the sums below.
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  const TRect designed{frame.left(), frame.top(), frame.left() + frame.width(),
                       frame.top() + frame.height()};
  // The minimum is that of the client area while FitIntoWorkArea deals in frames, so the margins
  // are added here and taken off again for resize.
  const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
  const TRect fitted =
      FitIntoWorkArea(designed, area, least.width() + margins.left() + margins.right(),
                      least.height() + margins.top() + margins.bottom());
  const int width = fitted.Right - fitted.Left;
  const int height = fitted.Bottom - fitted.Top;
  if (fitted == designed) return;
  window->resize(width - margins.left() - margins.right(),
                 height - margins.top() - margins.bottom());
  // A top-level window's position is that of its frame.
  window->move(fitted.Left, fitted.Top);
}

void PlaceWindowInWorkArea(QWidget* window, int width, int height) {
  window->resize(width, height);
  TRect area;
  if (GetWorkArea(area)) {
    const int areaWidth = area.Right - area.Left;
    const int areaHeight = area.Bottom - area.Top;
    // Capping the size at the area keeps the offset from going negative: 1200 wide in an area of
    // 1000 starts at area.Left, not 100 to the left of it.
    window->move(area.Left + (areaWidth - std::min(width, areaWidth)) / 2,
                 area.Top + (areaHeight - std::min(height, areaHeight)) / 2);
  }
  FitWindowIntoWorkArea(window);
}

}  // namespace brisquen
