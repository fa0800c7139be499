#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>

bool GetWorkArea(TRect& area) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  const QRect available = screen->availableGeometry();
  area = {available.x(), available.y(), available.x() + available.width(),
          available.y() + available.height()};
  return true;
}
