#include "outputbox/LinesToFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Charset1252.h"

namespace {
constexpr size_t kPieceBytes = size_t{1} << 20;

// Where the text goes: a temporary file beside the target that replaces it at the end, or, for
// a target that is not a regular file, the target itself. Written with the system's calls, so
// that a failure is told by its own reason ("No space left on device"), never a generic one.
class Output {
 public:
  explicit Output(const std::string& name) : path_(Resolved(name)) {
    const std::string& path = path_;
    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && !S_ISREG(target.st_mode)) {
      fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) error_ = errno;
      return;
    }
    // A file that exists keeps its permissions; a new one gets them from the umask.
    for (unsigned attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
      temporary_ = path + ".brisquen-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
      fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
      error_ = errno;
      temporary_.clear();
    } else if (exists && ::fchmod(fd_, target.st_mode & 07777) != 0) {
      Fail();
    }
  }
  ~Output() { Cancel(); }
  // A link is followed: the file it leads to is replaced, and the link stays a link.
  static std::string Resolved(const std::string& name) {
    struct stat entry {};
    if (::lstat(name.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return name;
    char* const real = ::realpath(name.c_str(), nullptr);
    if (real == nullptr) return name;
    std::string path(real);
    std::free(real);
    return path;
  }
  bool Opened() const { return fd_ >= 0; }
  bool Write(const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote == 0) errno = ENOSPC;
      if (wrote <= 0) return Fail();
      done += static_cast<size_t>(wrote);
    }
    return true;
  }
  bool Finish() {
    if (temporary_.empty()) return Close();
    if (::fsync(fd_) != 0 || !Close()) return false;
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) return Fail();
    temporary_.clear();
    return true;
  }
  void Cancel() {
    Close();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  std::string Error() const { return std::strerror(error_ != 0 ? error_ : EIO); }

 private:
  bool Fail() {
    if (error_ == 0) error_ = errno;
    return false;
  }
  bool Close() {
    if (fd_ < 0) return error_ == 0;
    const int closed = ::close(fd_);
    fd_ = -1;
    return closed == 0 || Fail();
  }

  std::string path_, temporary_;
  int fd_ = -1;
  int error_ = 0;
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
  Output output(path);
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
  if (failed) return {SaveOutcome::Failed, output.Error()};
  if (!output.Finish()) return {SaveOutcome::Failed, output.Error()};
  return {};
}
