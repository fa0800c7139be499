#pragma once
// Runs a program to completion with its output thrown away, as a person piping it to
// /dev/null would, and reports what it cost.

#include <string>
#include <vector>

struct ProcessCost {
  int exitStatus = -1;
  double seconds = 0;
  long peakRssKiB = 0;
};

ProcessCost RunToDevNull(const std::vector<std::string>& argv);

// The folder holding the workloads: $BRISQUEN_BENCH_WORK, or bench/work in the source tree.
std::string WorkloadPath(const std::string& name);
