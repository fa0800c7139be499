#include "shell/WindowSystemStart.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "decoders/TextBytes.h"

namespace {

constexpr int kNoWindowSystem = 1;

QStringList& Held() {
  static QStringList held;
  return held;
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    Held().append(message);
    return;
  }
  // The first word Qt said is the cause ("could not connect to display :0"); the fatal one
  // that follows only says that no platform plugin could start.
  QString cause = (Held().isEmpty() ? message : Held().front()).trimmed();
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    cause += " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  std::fprintf(stderr, "Brisquen: no window can be shown: %s\n",
               brisquen::VisibleOnTerminal(cause.toStdString()).c_str());
  std::_Exit(kNoWindowSystem);
}

}  // namespace

WindowSystemStart::WindowSystemStart() {
  qInstallMessageHandler(HoldOrEnd);
}

WindowSystemStart::~WindowSystemStart() {
  qInstallMessageHandler(nullptr);
  for (const QString& message : Held()) qWarning("%s", qUtf8Printable(message));
  Held().clear();
}
