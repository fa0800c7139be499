/*
 * Keeps one line of progress current on a terminal by writing over it in place. Tick, in the
 * header, calls Update, which asks the callback for a position, has LineFor turn it into text, and
 * keeps the width of that text for Erase to blank out.
 */
#include "cli/TerminalProgress.h"

#include <string>
#include <utility>

#include "platform/Format.h"

namespace brisquen {

namespace {
constexpr auto kBetweenUpdates = std::chrono::milliseconds(250);
}  // namespace

TerminalProgress::TerminalProgress(std::FILE* terminal, std::function<Position()> where,
                                   std::chrono::milliseconds quiet)
    : terminal_(terminal), where_(std::move(where)), quiet_(quiet) {}

std::string TerminalProgress::LineFor(Position position) {
  char offset[16];
  std::string line = "brisquen-list: ";
  line.append(offset, WriteHexAtLeast8(offset, static_cast<uint64_t>(position.reached)));
  if (position.size > 0) {
    line += " of ";
    line.append(offset, WriteHexAtLeast8(offset, static_cast<uint64_t>(position.size)));
    line += " (";
    // The division drops the fraction, so 2 of 3 gives 66; a position past the size, such as 12 of
    // 10, is held at 100.
    AppendDecimal(line, std::min<int64_t>(100, position.reached * 100 / position.size));
    line += "%)";
  }
  return line;
}

void TerminalProgress::Update() {
  const auto now = std::chrono::steady_clock::now();
  if (now - started_ < quiet_ || now - shown_ < kBetweenUpdates) return;
  shown_ = now;
  std::string line = LineFor(where_());
  // Taken before the padding, so the blanks do not count towards the next line's width.
  const size_t width = line.size();
  // A shorter line than the last one covers what is left of it with blanks.
  if (width < shownWidth_) line.append(shownWidth_ - width, ' ');
  std::fprintf(terminal_, "\r%s", line.c_str());
  std::fflush(terminal_);
  shownWidth_ = width;
}

void TerminalProgress::Erase() {
  if (shownWidth_ == 0) return;
  std::fprintf(terminal_, "\r%s\r", std::string(shownWidth_, ' ').c_str());
  std::fflush(terminal_);
  shownWidth_ = 0;
}

}  // namespace brisquen
