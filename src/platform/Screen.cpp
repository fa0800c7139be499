/*
 * Answers with the override while one is set, and otherwise asks Qt anew on each call.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
std::optional<TRect> overridden;
}

void OverrideWorkArea(std::optional<TRect> area) {
  overridden = area;
}

bool GetWorkArea(TRect& area) {
  if (overridden) {
    area = *overridden;
    return true;
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  const QRect available = screen->availableGeometry();
  // The edges are summed because QRect::right() is inclusive: x 0 and width 1920 give Right 1920,
  // not 1919.
  area = {available.x(), available.y(), available.x() + available.width(),
          available.y() + available.height()};
  return true;
}
