/*
 * Holds Qt's application and the main form, and runs the event loop. During a long task,
 * ProcessMessages limits how often pending events are handled, while CallHandler turns a standard
 * exception from a handler into an error box.
 */
#include "platform/Application.h"

#include <QMessageBox>
#include <exception>

#include "platform/Errors.h"

TApplication* Application = nullptr;

namespace {
// Pending events wait at most this long during a walk: well under what a person notices.
constexpr qint64 kEventIntervalMs = 5;
// How many calls pass between two looks at the clock.
constexpr unsigned kCallsPerClockCheck = 32;
}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : qt_(std::make_unique<QApplication>(argc, argv)) {
  Application = this;
  sinceEvents_.start();
}

TApplication::~TApplication() {
  // The form goes first, while qt_ and the Application pointer still stand, because a widget must
  // not outlive its QApplication.
  mainForm_.reset();
  if (Application == this) Application = nullptr;
}

int TApplication::Run() {
  if (mainForm_) mainForm_->show();
  return QApplication::exec();
}

std::string TApplication::ExeName() const {
  return QCoreApplication::applicationFilePath().toStdString();
}

void TApplication::ProcessMessages() {
  if (++callsSinceCheck_ < kCallsPerClockCheck) return;
  callsSinceCheck_ = 0;
  // A look that comes too early leaves the timer running, so the time adds up until a later look,
  // 32 calls on, finds 5 ms gone.
  if (sinceEvents_.elapsed() < kEventIntervalMs) return;
  ProcessMessagesNow();
}

void TApplication::ProcessMessagesNow() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  sinceEvents_.restart();
}

void TApplication::CallHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error.what());
  }
}

void TApplication::ShowException(const std::string& message) {
  const std::string text = ErrorBoxText(message);
  if (ErrorBoxHook) {
    ErrorBoxHook(Title, text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title),
                  QString::fromStdString(text), QMessageBox::Ok);
  box.exec();
}
