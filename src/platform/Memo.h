#pragma once
// The read-only, multi-line output box. Its lines are kept as bytes in one compact store;
// appending stores a line and the view catches up with a batch when the window next handles
// its events, so appending stays cheap while a long task runs.

#include <QPlainTextEdit>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TMemo;

class TMemoLines {
 public:
  explicit TMemoLines(TMemo& memo) : memo_(memo) {}
  void Add(std::string_view line);
  void Clear();
  size_t Count() const { return starts_.size(); }
  // The line as it was appended, bytes after a zero included.
  std::string_view operator[](size_t index) const;

 private:
  friend class TMemo;
  TMemo& memo_;
  std::string bytes_;
  std::vector<size_t> starts_;
};

class TMemo : public QPlainTextEdit {
 public:
  TMemo();
  TMemoLines Lines{*this};
  // Shows every line appended so far.
  void Flush();

 private:
  friend class TMemoLines;
  void LinesAdded();
  void LinesCleared();

  size_t shownLines_ = 0;
  bool flushQueued_ = false;
};
