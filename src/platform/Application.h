#pragma once
// The application object: owns Qt's application, runs the event loop, lets a long task hand
// control to pending events, and shows an error that escapes an event handler in an error box
// captioned with the title, after which the program goes on.

#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>

class TApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication();

  void Initialize() {}
  std::string Title;
  template <typename Form>
  void CreateForm(Form*& form) {
    form = new Form();
    mainForm_.reset(form);
  }
  int Run();
  // The full path of the running executable.
  std::string ExeName() const;

  // Handles pending events. Cheap when called often: it hands control to the event loop only
  // every few milliseconds, so a walk may call it once per byte it steps.
  void ProcessMessages();
  // Handles pending events now.
  void ProcessMessagesNow();

  // Runs an event handler; an error escaping from it is shown in the error box.
  void CallHandler(const std::function<void()>& handler);
  void ShowException(const std::string& message);
  // Tests replace the modal error box with this, when set.
  std::function<void(const std::string& caption, const std::string& text)> ErrorBoxHook;

 private:
  std::unique_ptr<QApplication> qt_;
  std::unique_ptr<QWidget> mainForm_;
  QElapsedTimer sinceEvents_;
  unsigned callsSinceCheck_ = 0;
};

extern TApplication* Application;
