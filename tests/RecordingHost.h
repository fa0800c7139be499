#pragma once
// A scan host that keeps the listing as a list of lines, with the options as plain flags and
// a hook that runs where the window would handle its pending events.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scanner/ScanHost.h"

class RecordingHost : public brisquen::ScanHost {
 public:
  std::vector<std::string> lines;
  std::vector<std::optional<uint64_t>> offsets;  // each line's, as it came
  std::string shownName;
  bool showJunk = false;
  bool showIndexTable = false;
  int eventRounds = 0;
  std::function<void()> onEvents;
  // How many lines it holds before it refuses more, as a window out of memory does.
  size_t takesAtMost = SIZE_MAX;

  bool AppendLine(const LinePieces& line) override {
    if (lines.size() >= takesAtMost) return false;
    lines.push_back(line.ToString());
    offsets.push_back(line.offset);
    return true;
  }
  void ClearLines() override {
    lines.clear();
    offsets.clear();
  }
  void ShowFileName(std::string_view name) override { shownName = name; }
  bool ShowJunk() override { return showJunk; }
  bool ShowIndexTable() override { return showIndexTable; }
  void ProcessMessages() override {
    ++eventRounds;
    if (onEvents) onEvents();
  }
};
