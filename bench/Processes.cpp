/*
 * Spawns a program, waits for it and gathers its exit status, wall time and peak memory; also
 * builds workload paths.
 */
#include "Processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

ProcessCost RunToDevNull(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  // posix_spawn finds the end of the arguments by this null.
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  ProcessCost cost;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    // Unlike getrusage(RUSAGE_CHILDREN), this gives the one child's peak, not the largest so far.
    wait4(pid, &status, 0, &usage);
    // Death by a signal gives -1, the same as a failed spawn.
    cost.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    cost.peakRssKiB = usage.ru_maxrss;
  }
  cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return cost;
}

std::string WorkloadPath(const std::string& name) {
  const char* dir = std::getenv("BRISQUEN_BENCH_WORK");
  // A variable set but empty still wins over the built-in folder.
  return std::string(dir != nullptr ? dir : BRISQUEN_BENCH_WORK) + "/" + name;
}
