#pragma once
// How far a long listing has got, on standard error when that is a terminal and the listing
// goes elsewhere: one line, rewritten a few times a second once the walk has run for a second,
// and erased when it ends. Nothing of it reaches standard output.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace brisquen {

class TerminalProgress {
 public:
  // `where` tells how far the walk has got and how large the file is, asked a few times a
  // second at most.
  struct Position {
    int64_t reached = 0;
    int64_t size = 0;
  };
  // Nothing is shown before the walk has run for `quiet`.
  TerminalProgress(std::FILE* terminal, std::function<Position()> where,
                   std::chrono::milliseconds quiet = std::chrono::seconds(1));
  ~TerminalProgress() { Erase(); }

  // Called at every pass of the walk: cheap, and it seldom looks at the clock.
  void Tick() {
    if (++ticks_ % kTicksPerClockCheck == 0) Update();
  }
  void Erase();

  // The text of the line, for the tests: the offset reached and the share of the file.
  static std::string LineFor(Position position);

 private:
  static constexpr unsigned kTicksPerClockCheck = 4096;
  void Update();

  std::FILE* terminal_;
  std::function<Position()> where_;
  std::chrono::milliseconds quiet_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point shown_;
  unsigned ticks_ = 0;
  size_t shownWidth_ = 0;
};

}  // namespace brisquen
