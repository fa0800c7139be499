#include "platform/Memo.h"

#include <QScrollBar>
#include <QTimer>

#include "platform/Charset1252.h"

void TMemoLines::Add(std::string_view line) {
  starts_.push_back(bytes_.size());
  bytes_ += line;
  memo_.LinesAdded();
}

void TMemoLines::Clear() {
  bytes_.clear();
  starts_.clear();
  memo_.LinesCleared();
}

std::string_view TMemoLines::operator[](size_t index) const {
  const size_t end = index + 1 < starts_.size() ? starts_[index + 1] : bytes_.size();
  return std::string_view(bytes_).substr(starts_[index], end - starts_[index]);
}

TMemo::TMemo() {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setUndoRedoEnabled(false);
}

void TMemo::LinesAdded() {
  if (flushQueued_) return;
  flushQueued_ = true;
  QTimer::singleShot(0, this, [this] { Flush(); });
}

void TMemo::LinesCleared() {
  shownLines_ = 0;
  clear();
}

void TMemo::Flush() {
  flushQueued_ = false;
  const size_t count = Lines.Count();
  if (shownLines_ >= count) return;
  QString block;
  for (size_t i = shownLines_; i < count; ++i) {
    if (i > shownLines_) block += QChar('\n');
    block += LineToQString(Lines[i]);
  }
  shownLines_ = count;
  appendPlainText(block);
}
