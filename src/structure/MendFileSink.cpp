#include "structure/MendFileSink.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brisquen {

namespace {

constexpr size_t kPiece = 8 << 20;
// A kernel copy is asked for at most this much at a time, so that a stop is seen between.
constexpr uint64_t kMostKernelCopy = 64 << 20;

}  // namespace

bool MendFileSink::Fail(const char* what, int error) {
  failure_ = std::string(what) + ": " + std::strerror(error != 0 ? error : EIO);
  return false;
}

bool MendFileSink::Write(const unsigned char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t done = write(fd_, bytes, count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return Fail("writing the copy failed", done < 0 ? errno : ENOSPC);
    bytes += done;
    count -= static_cast<size_t>(done);
  }
  return true;
}

bool MendFileSink::Copy(int inputFd, uint64_t offset, uint64_t count) {
  while (count > 0 && kernelCopies_) {
    auto from = static_cast<off_t>(offset);
    const ssize_t done = copy_file_range(inputFd, &from, fd_, nullptr,
                                         static_cast<size_t>(std::min(count, kMostKernelCopy)), 0);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL ||
                     errno == EBADF)) {
      // Not between these two files: read and write, from where the kernel stopped.
      kernelCopies_ = false;
      break;
    }
    if (done < 0) return Fail("copying into the copy failed", errno);
    if (done == 0) return Fail("reading the input failed: it ended early", EIO);
    offset += static_cast<uint64_t>(done);
    count -= static_cast<uint64_t>(done);
  }
  return count == 0 || CopyByReading(inputFd, offset, count);
}

bool MendFileSink::CopyByReading(int inputFd, uint64_t offset, uint64_t count) {
  if (!buffer_) buffer_ = std::make_unique<unsigned char[]>(kPiece);
  while (count > 0) {
    const ssize_t got =
        pread(inputFd, buffer_.get(), static_cast<size_t>(std::min<uint64_t>(count, kPiece)),
              static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail("reading the input failed", errno);
    if (got == 0) return Fail("reading the input failed: it ended early", EIO);
    if (!Write(buffer_.get(), static_cast<size_t>(got))) return false;
    offset += static_cast<uint64_t>(got);
    count -= static_cast<uint64_t>(got);
  }
  return true;
}

}  // namespace brisquen
