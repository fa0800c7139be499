#pragma once
// The listing written to an output stream as it is made, one UTF-8 line per listing line,
// through one buffer: memory stays constant however long the listing grows, however wide its
// lines. Every write is checked: the first one that fails ends the walk, and the owner learns
// why.

#include <cstdio>
#include <memory>
#include <string>

#include "cli/TerminalProgress.h"
#include "scanner/ScanHost.h"

namespace brisquen {

class StdoutListing : public ScanHost {
 public:
  struct Options {
    bool showJunk = false;
    bool showIndexTable = false;
    // For a terminal: its controls are shown as escapes (see decoders/TextBytes.h), and each line
    // is written as soon as it is made.
    bool forTerminal = false;
  };

  StdoutListing(std::FILE* out, Options options) : out_(out), options_(options) {}

  // False once a write has failed: the walk then ends.
  bool AppendLine(const LinePieces& line) override;
  // An index entry's field lines are written from its bytes into the buffer, each field's text
  // in place: the index of a file of a million chunks is three million of them.
  bool AppendIndexFields(uint64_t indent, const unsigned char* entry, LineForms& forms) override;
  // The one clearing happens before the first line: nothing was written yet.
  void ClearLines() override {}
  void ShowFileName(std::string_view) override {}
  bool ShowJunk() override { return options_.showJunk; }
  bool ShowIndexTable() override { return options_.showIndexTable; }
  // Between passes there are no events to handle: only the progress, when it is shown.
  void ProcessMessages() override {
    if (progress_ != nullptr) progress_->Tick();
  }
  void ShowProgress(TerminalProgress* progress) { progress_ = progress; }

  // Writes what is buffered and flushes the stream; false when this or an earlier write failed.
  bool Flush();
  // The errno of the first write that failed, 0 while none has.
  int WriteError() const { return writeError_; }

 private:
  static constexpr size_t kBufferBytes = size_t{1} << 20;
  // Room for `count` more bytes (at most a quarter of the buffer), flushing first if needed.
  char* Room(size_t count) {
    if (used_ + count > kBufferBytes) Flush();
    return buffer_.get() + used_;
  }
  void WriteBytes(std::string_view bytes);
  void WriteSpaces(uint64_t count);
  void WriteText(std::string_view text);
  void WriteVisibleText(std::string_view text);

  std::FILE* out_;
  Options options_;
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kBufferBytes);
  size_t used_ = 0;
  std::string utf8_, visible_;  // a terminal's line before and after its controls are escaped
  int writeError_ = 0;
  TerminalProgress* progress_ = nullptr;
};

}  // namespace brisquen
