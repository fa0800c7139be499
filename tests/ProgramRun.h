#pragma once
// Runs a program as a user would and keeps what it said.

#include <QStringList>
#include <string>

struct ProgramRun {
  int status;  // the exit status, or -1 when the program did not end by itself
  std::string out;
  std::string err;
};

ProgramRun RunProgram(const QString& program, const QStringList& arguments);

// A name or an argument as the programs are given it.
inline QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

#ifdef BRISQUEN_LIST
// brisquen-list, in the test executables that are told where the build put it.
inline ProgramRun ListWith(const QStringList& arguments) {
  return RunProgram(BRISQUEN_LIST, arguments);
}
#endif
