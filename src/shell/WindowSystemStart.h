#pragma once
// Where the window system cannot be reached (no display, a display that refuses), Qt ends the
// program with a message of several lines and an abort: status 134, perhaps a core dump. While
// one of these lives, as the application object is made, Qt's messages are held back; a fatal
// one ends the program with one line on standard error and status 1, and the others are
// written out when the start succeeds.

class WindowSystemStart {
 public:
  WindowSystemStart();
  ~WindowSystemStart();
  WindowSystemStart(const WindowSystemStart&) = delete;
  WindowSystemStart& operator=(const WindowSystemStart&) = delete;
};
