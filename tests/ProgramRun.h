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
