#include "platform/ByteFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileFaults.h"

namespace {

// Only regular files are read: what another kind of entry would say instead.
std::string NotRegular(mode_t mode) {
  const char* kind = S_ISDIR(mode)    ? "Is a directory"
                     : S_ISFIFO(mode) ? "Is a FIFO"
                     : S_ISSOCK(mode) ? "Is a socket"
                     : S_ISCHR(mode)  ? "Is a character device"
                     : S_ISBLK(mode)  ? "Is a block device"
                                      : "Is not a file";
  return std::string(kind) + ", not a regular file";
}

// Why opening failed with `error`. Sockets and some devices refuse an open with an error that
// names no reason a person would recognise; their kind says more.
std::string OpenError(const std::string& name, int error) {
  struct stat info;
  if ((error == ENXIO || error == ENODEV || error == EOPNOTSUPP) &&
      ::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return NotRegular(info.st_mode);
  return std::strerror(error);
}

}  // namespace

int MissingFileError(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? EISDIR : 0;
}

bool FileExists(const std::string& name, std::string* whyNot) {
  const int error = MissingFileError(name);
  if (error != 0 && whyNot != nullptr) *whyNot = std::strerror(error);
  return error == 0;
}

bool TByteFile::ExtentAt(int64_t position, Extent& extent) const {
  if (fd_ < 0 || position < 0) return false;
  const off_t data = ::lseek(fd_, position, SEEK_DATA);
  if (data < 0) {
    // No data after the position: a hole to the end of the file.
    if (errno != ENXIO) return false;
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end <= position) return false;
    extent = {end, true};
    return true;
  }
  if (data > position) {
    extent = {data, true};
    return true;
  }
  const off_t hole = ::lseek(fd_, position, SEEK_HOLE);
  if (hole <= position) return false;
  extent = {hole, false};
  return true;
}

TByteFile::~TByteFile() {
  Close();
}

bool TByteFile::Open(const std::string& name) {
  Close();
  // O_NONBLOCK keeps the open of a FIFO without a writer from hanging; the type is checked on
  // the opened descriptor, so a name swapped after the existence test cannot slip through.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    lastError_ = errno;
    openFailure_ = OpenError(name, lastError_);
    return false;
  }
  struct stat info;
  const bool typeKnown = ::fstat(fd, &info) == 0;
  lastError_ = typeKnown ? 0 : errno;
  if (!typeKnown || !S_ISREG(info.st_mode)) {
    openFailure_ = typeKnown ? NotRegular(info.st_mode) : std::strerror(lastError_);
    ::close(fd);
    return false;
  }
  openFailure_.clear();
  fd_ = fd;
  position_ = 0;
  knownSize_ = info.st_size;
  windowStart_ = 0;
  windowLength_ = 0;
  if (window_.empty()) window_.resize(kWindowSize);
  SetInlineEnd();
  return true;
}

void TByteFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  windowLength_ = 0;
  SetInlineEnd();
}

void TByteFile::SetFaults(brisquen::FileFaults* faults) {
  faults_ = faults;
  SetInlineEnd();
}

void TByteFile::SetInlineEnd() {
  inlineEnd_ = fd_ >= 0 && faults_ == nullptr ? windowStart_ + windowLength_ : -1;
}

bool TByteFile::PositionFails() {
  return faults_->FailsPosition(position_);
}

bool TByteFile::SeekFails() {
  return faults_->FailsSeek(position_);
}

int64_t TByteFile::ReadDirect(char* out, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    const ssize_t got =
        ::pread(fd_, out + done, static_cast<size_t>(count - done), position_ + done);
    if (got < 0) {
      if (errno == EINTR) continue;
      lastError_ = errno;
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

int64_t TByteFile::ReadThroughFile(void* buffer, int64_t count) {
  lastError_ = 0;
  if (faults_ != nullptr && faults_->FailsRead(position_, count)) return -1;
  if (fd_ < 0 || count < 0) return -1;
  char* out = static_cast<char*>(buffer);
  const bool inWindow =
      position_ >= windowStart_ && position_ + count <= windowStart_ + windowLength_;
  if (!inWindow) {
    if (count >= kWindowSize) {
      const int64_t got = ReadDirect(out, count);
      if (got > 0) position_ += got;
      return got;
    }
    // A walk reads the headers of small chunks one after another and jumps over large
    // bodies. The window is filled by what the last one bought: whole while reads got through
    // most of it, twice as far as they got otherwise, so that a file of large chunks costs a
    // few hundred bytes a chunk rather than the whole window.
    // A read a few bytes past the window's end (the next header of chunks a little larger
    // than a small fill) would have been bought by a larger one: it counts as got through,
    // or the fills of a walk over such chunks would stay small, one call to the system a chunk.
    const int64_t windowEnd = windowStart_ + windowLength_;
    const bool justPast =
        windowLength_ > 0 && position_ >= windowEnd && position_ - windowEnd < kNearlyPast;
    const int64_t used = (justPast ? position_ + count : readEnd_) - windowStart_;
    // Never less than the read asks for: a read short of the end of the file would be taken
    // for the file ending there.
    const int64_t fill =
        windowLength_ == 0 || used * 2 >= windowLength_
            ? (justPast ? std::clamp<int64_t>(2 * used, count, kWindowSize) : kWindowSize)
            : std::clamp<int64_t>(std::max(2 * used, count), kSmallestFill, kWindowSize);
    const int64_t got = ReadDirect(window_.data(), fill);
    if (got < 0) {
      windowLength_ = 0;
      SetInlineEnd();
      return -1;
    }
    windowStart_ = position_;
    windowLength_ = got;
    SetInlineEnd();
    readEnd_ = position_;
  }
  const int64_t available = std::min(count, windowStart_ + windowLength_ - position_);
  const int64_t delivered = std::max<int64_t>(available, 0);
  std::memcpy(out, window_.data() + (position_ - windowStart_), static_cast<size_t>(delivered));
  readEnd_ = std::max(readEnd_, position_ + delivered);
  position_ += delivered;
  return delivered;
}

int64_t TByteFile::Size() {
  if (fd_ < 0) return -1;
  struct stat info;
  if (::fstat(fd_, &info) != 0) {
    lastError_ = errno;
    return -1;
  }
  lastError_ = 0;
  knownSize_ = info.st_size;
  return knownSize_;
}

bool TByteFile::AtEndNow() {
  if (fd_ < 0) return true;
  const int64_t size = Size();
  return size < 0 || position_ >= size;
}

int64_t TByteFile::Remaining() {
  const int64_t size = Size();
  return size < 0 ? 0 : std::max<int64_t>(size - position_, 0);
}
