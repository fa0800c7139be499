#pragma once
// The platform's errors. They abandon whatever is running and surface in the application's
// error box (the window) or on standard error (the command-line companion); the program
// keeps its listing and goes on.

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ERangeError : public Exception {
 public:
  ERangeError() : Exception("Range check error") {}
};

class EIntOverflow : public Exception {
 public:
  EIntOverflow() : Exception("Integer overflow") {}
};

// The text an error box shows: the message with a full stop unless it already ends in one.
std::string ErrorBoxText(const std::string& message);
