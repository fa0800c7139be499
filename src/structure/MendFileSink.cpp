/*
 * Writes a copy front to back at the file position of fd_, which plain writes, kernel copies and
 * seeks over holes all move forward. Copy splits the asked range into holes and data: SkipHole
 * only moves the position, while CopyData tries the kernel first and leaves what remains to
 * CopyByReading, which goes through Write. A refusal by the system is remembered in holesKnown_ or
 * kernelCopies_, so later calls go straight to the fallback.
 */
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
  // An error of 0 would read as success in the message, so it is shown as EIO.
  failure_ = std::string(what) + ": " + std::strerror(error != 0 ? error : EIO);
  return false;
}

bool MendFileSink::Write(const unsigned char* bytes, size_t count) {
  if (count > 0) endsInHole_ = false;
  while (count > 0) {
    const ssize_t done = write(fd_, bytes, count);
    if (done < 0 && errno == EINTR) continue;
    // A write that takes nothing sets no errno; it is reported as a full disk instead of being
    // tried forever.
    if (done <= 0) return Fail("writing the copy failed", done < 0 ? errno : ENOSPC);
    bytes += done;
    count -= static_cast<size_t>(done);
  }
  return true;
}

bool MendFileSink::Copy(int inputFd, uint64_t offset, uint64_t count) {
  const uint64_t end = offset + count;
  while (offset < end) {
    // With data only in bytes 40 to 59 of a range of 100, the first turn skips 40 and copies 20,
    // and the second skips the last 40.
    uint64_t data = offset, hole = end;
    NextData(inputFd, offset, end, data, hole);
    if (data > offset && !SkipHole(data - offset)) return false;
    if (hole > data && !CopyData(inputFd, data, hole - data)) return false;
    offset = hole;
  }
  return true;
}

void MendFileSink::NextData(int inputFd, uint64_t offset, uint64_t end, uint64_t& data,
                            uint64_t& hole) {
  data = offset;
  hole = end;
  if (!holesKnown_) return;
  // This moves the input's own file position, which no copy depends on: pread and copy_file_range
  // are given explicit offsets.
  const off_t dataAt = lseek(inputFd, static_cast<off_t>(offset), SEEK_DATA);
  if (dataAt < 0) {
    // ENXIO: nothing but a hole up to the end of the file.
    if (errno == ENXIO)
      data = end;
    else
      holesKnown_ = false;
    return;
  }
  data = std::min(static_cast<uint64_t>(dataAt), end);
  const off_t holeAt = lseek(inputFd, dataAt, SEEK_HOLE);
  // The data may run on beyond the asked range; the clamp keeps those bytes out of the copy.
  if (holeAt >= 0) hole = std::clamp(static_cast<uint64_t>(holeAt), data, end);
}

bool MendFileSink::SkipHole(uint64_t count) {
  if (lseek(fd_, static_cast<off_t>(count), SEEK_CUR) < 0)
    return Fail("writing the copy failed", errno);
  endsInHole_ = true;
  return true;
}

bool MendFileSink::Finish() {
  if (!endsInHole_) return true;
  // Seeking past the end does not lengthen a file, so its length is set to the position reached.
  const off_t at = lseek(fd_, 0, SEEK_CUR);
  if (at < 0 || ftruncate(fd_, at) != 0) return Fail("writing the copy failed", errno);
  endsInHole_ = false;
  return true;
}

bool MendFileSink::CopyData(int inputFd, uint64_t offset, uint64_t count) {
  if (count > 0) endsInHole_ = false;
  while (count > 0 && kernelCopies_) {
    auto from = static_cast<off_t>(offset);
    // The null output offset makes the kernel write at the position of fd_ and advance it, just as
    // write does.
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
