// The structure window's mending job in a process of its own, for the tests that end it by a
// signal: plans INPUT and writes its copy to OUT as the window's Save does, then ends with 0
// once the copy is written, 1 otherwise.

#include <QCoreApplication>
#include <cstdio>

#include "shell/MendJob.h"

using namespace brisquen;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: mend_job_child INPUT OUT\n", stderr);
    return 64;
  }
  QCoreApplication application(argc, argv);
  const std::string output = argv[2];
  int status = 1;
  MendJob* job = nullptr;
  MendJob planning(argv[1], [&](const MendJob::Planned& planned) {
    if (!planned.Writable()) return application.quit();
    job->Write(output, false, {}, [&](const MendJob::Written& written) {
      status = written.problem.empty() && !written.stopped ? 0 : 1;
      application.quit();
    });
  });
  job = &planning;
  application.exec();
  return status;
}
