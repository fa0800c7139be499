#pragma once
// A file read as bytes: the one file the scanner has open. Every failure is a result that the
// caller tests right after the call; nothing here throws or ends the program.
//
// Reads go through a window of the file held in memory, so the small reads, position queries
// and seeks of a chunk walk cost no system call while they stay inside it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace brisquen {
struct FileFaults;  // platform/FileFaults.h
}

// True when a file system entry of that name exists and is not a directory. Otherwise, when
// `whyNot` is given, it receives the reason as a person reads it ("No such file or directory",
// "Is a directory", "Permission denied").
bool FileExists(const std::string& name, std::string* whyNot = nullptr);
// The same test as a number: 0 when the entry exists and is not a directory, otherwise the
// errno that says why not (EISDIR for a directory).
int MissingFileError(const std::string& name);

class TByteFile {
 public:
  TByteFile() = default;
  TByteFile(const TByteFile&) = delete;
  TByteFile& operator=(const TByteFile&) = delete;
  ~TByteFile();

  // Opens a regular file for reading only, at position 0, closing any file open before.
  // Anything else (a directory, a FIFO, a socket, a device) fails at once without blocking
  // and without a byte read from it.
  bool Open(const std::string& name);
  // Why the last Open failed, as a person reads it ("Permission denied", "Is a FIFO, not a
  // regular file"); empty when it succeeded or none was tried.
  const std::string& OpenFailure() const { return openFailure_; }
  // The errno of the last call this file made on the system, 0 when that call succeeded: why
  // an Open, a Read or a Size failed, where the system said. An entry that opens but is no
  // regular file, or a read cut short by the end of the file, leaves 0.
  int LastError() const { return lastError_; }
  // Closing a file that is not open does nothing.
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Reads up to count bytes at the position and advances it by the number read. Meeting the
  // end of the file is no failure, only a smaller number; -1 on failure.
  int64_t Read(void* buffer, int64_t count) {
    // A walk reads a few bytes at a time, nearly always inside the window: that case is
    // inline and makes no call.
    if (count >= 0 && position_ >= windowStart_ && position_ + count <= inlineEnd_) {
      std::memcpy(buffer, window_.data() + (position_ - windowStart_), static_cast<size_t>(count));
      position_ += count;
      readEnd_ = std::max(readEnd_, position_);
      return count;
    }
    return ReadThroughFile(buffer, count);
  }
  // The position, or -1 when it cannot be obtained.
  int64_t Position() {
    if (faults_ != nullptr && PositionFails()) return -1;
    return fd_ >= 0 ? position_ : -1;
  }
  // Moves to an absolute position; beyond the end of the file is allowed.
  bool Seek(int64_t position) {
    if (faults_ != nullptr && SeekFails()) return false;
    if (fd_ < 0 || position < 0) return false;
    position_ = position;
    return true;
  }
  // True when the position is at or beyond the end of the file; a closed file is at its end.
  bool Eof() { return fd_ < 0 || position_ >= knownSize_ ? AtEndNow() : false; }
  // The size of the file now, or -1 when it cannot be obtained.
  int64_t Size();
  // How many bytes the file still holds after the position (0 at or past the end).
  int64_t Remaining();

  // Where the stretch of the file that `position` lies in ends, and whether it is a hole (bytes
  // that read as zeros, stored nowhere) or data, as the file system keeps them; asks nothing of
  // the bytes. False where the file system cannot tell (the whole file then counts as data).
  struct Extent {
    int64_t end = 0;
    bool hole = false;
  };
  bool ExtentAt(int64_t position, Extent& extent) const;

  // Makes the calls fail where the plan says, until it is set back to null; the plan must
  // outlive its use.
  void SetFaults(brisquen::FileFaults* faults);

 private:
  bool PositionFails();
  bool SeekFails();
  // Where the reads served inline must end: the window's end, or before any position while
  // the file is closed or a fault plan is set, so that their reads take the call.
  void SetInlineEnd();
  int64_t ReadThroughFile(void* buffer, int64_t count);
  int64_t ReadDirect(char* out, int64_t count);
  // Asks the file for its size again: another program may have made it longer.
  bool AtEndNow();

  static constexpr int64_t kWindowSize = 64 * 1024;
  static constexpr int64_t kSmallestFill = 512;
  // How far past the window a read may begin and still count its window as read through.
  static constexpr int64_t kNearlyPast = 4096;
  int fd_ = -1;
  int64_t position_ = 0;
  int64_t knownSize_ = 0;  // refreshed whenever the position reaches it: files may grow
  std::vector<char> window_;
  int64_t windowStart_ = 0;
  int64_t windowLength_ = 0;
  int64_t readEnd_ = 0;  // how far reads got in the window: what filling it bought
  int64_t inlineEnd_ = -1;
  brisquen::FileFaults* faults_ = nullptr;
  std::string openFailure_;
  int lastError_ = 0;
};
