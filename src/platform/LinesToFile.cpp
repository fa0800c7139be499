#include "platform/LinesToFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <memory>

#include "platform/Charset1252.h"

namespace {
constexpr size_t kPieceBytes = size_t{1} << 20;

// Where the text goes: a temporary file that replaces the target at the end, or, for a
// target that is not a regular file, the target itself.
class Output {
 public:
  explicit Output(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
      direct_ = std::make_unique<QFile>(path);
      device_ = direct_.get();
      opened_ = direct_->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    } else {
      replacing_ = std::make_unique<QSaveFile>(path);
      device_ = replacing_.get();
      opened_ = replacing_->open(QIODevice::WriteOnly);
    }
  }
  bool Opened() const { return opened_; }
  bool Write(const std::string& bytes) {
    return device_->write(bytes.data(), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
  }
  bool Finish() {
    if (replacing_) return replacing_->commit();
    const bool flushed = direct_->flush() && direct_->error() == QFileDevice::NoError;
    direct_->close();
    return flushed;
  }
  void Cancel() {
    if (replacing_) replacing_->cancelWriting();
  }
  std::string Error() const { return device_->errorString().toStdString(); }

 private:
  std::unique_ptr<QSaveFile> replacing_;
  std::unique_ptr<QFile> direct_;
  QFileDevice* device_ = nullptr;
  bool opened_ = false;
};

// The shown columns of a line from `from` to `to`, in UTF-8; a long run of spaces goes out in
// pieces too.
template <typename Flush>
bool AppendUtf8(std::string& out, const LinePieces& shown, size_t from, size_t to, Flush flush) {
  const size_t spacesBegin = shown.lead.size();
  const size_t textBegin = spacesBegin + shown.spaces;
  if (from < spacesBegin)
    AppendLineAsUtf8(out, shown.lead.substr(from, std::min(to, spacesBegin) - from));
  for (size_t column = std::max(from, spacesBegin); column < std::min(to, textBegin);) {
    const size_t run = std::min({textBegin, to, column + kPieceBytes}) - column;
    out.append(run, ' ');
    column += run;
    if (out.size() >= kPieceBytes && !flush()) return false;
  }
  if (to > textBegin) {
    const size_t textFrom = std::max(from, textBegin) - textBegin;
    AppendLineAsUtf8(out, shown.text.substr(textFrom, to - textBegin - textFrom));
  }
  return true;
}
}  // namespace

SaveOutcome SaveLinesAsUtf8(const LineStore& store, TTextPos from, TTextPos to,
                            const std::string& path,
                            const std::function<bool(size_t linesWritten)>& progress) {
  Output output(QFile::decodeName(QByteArray::fromStdString(path)));
  if (!output.Opened()) return {SaveOutcome::Failed, output.Error()};

  std::string piece;
  piece.reserve(kPieceBytes + 4096);
  size_t line = from.line;
  bool cancelled = false, failed = false;
  const auto flush = [&] {
    if (!output.Write(piece)) {
      failed = true;
      return false;
    }
    piece.clear();
    if (progress && !progress(line - from.line)) {
      cancelled = true;
      return false;
    }
    return true;
  };
  if (store.Count() > 0) {
    for (; line <= to.line && line < store.Count(); ++line) {
      const StoredLine stored = store[line];
      const LinePieces shown = stored.Shown();
      const size_t begin = line == from.line ? std::min(from.column, shown.Length()) : 0;
      const size_t end = line == to.line ? std::min(to.column, shown.Length()) : shown.Length();
      if (!AppendUtf8(piece, shown, begin, end, flush)) break;
      piece += '\n';
      if (piece.size() >= kPieceBytes && !flush()) break;
    }
  }
  if (!failed && !cancelled && !output.Write(piece)) failed = true;
  if (cancelled) {
    output.Cancel();
    return {SaveOutcome::Cancelled, {}};
  }
  if (failed) {
    const std::string error = output.Error();
    output.Cancel();
    return {SaveOutcome::Failed, error};
  }
  if (!output.Finish()) return {SaveOutcome::Failed, output.Error()};
  return {};
}
