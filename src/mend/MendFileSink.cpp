#include "mend/MendFileSink.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brisquen {

namespace {

constexpr size_t kPiece = 8 << 20;
// A kernel copy is asked for at most this much at a time, so that a stop is seen between.
constexpr uint64_t kMostKernelCopy = 64 << 20;
// Below this a kernel copy costs more than reading and writing: a sparse capture is hundreds of
// thousands of small pieces of data (a chunk's header in a block of its own) between holes.
constexpr uint64_t kLeastKernelCopy = 1 << 20;
// Fewer blocks than this are copied, not cloned: a sparse capture is hundreds of thousands of
// single blocks of data between holes, and a clone a block costs more than writing it.
constexpr uint64_t kLeastClonedBlocks = 16;
// How much of the copy is written before the kernel is asked to write it out.
constexpr uint64_t kWriteBackStep = 64 << 20;

}  // namespace

bool MendFileSink::Fail(const char* what, int error) {
  failure_ = std::string(what) + ": " + std::strerror(error != 0 ? error : EIO);
  return false;
}

bool MendFileSink::Write(const unsigned char* bytes, size_t count) {
  // Nothing written leaves the end of what was written where it was: zeros skipped before it
  // are a hole that Finish still has to give its size.
  if (count == 0) return true;
  while (count > 0) {
    const ssize_t done = pwrite(fd_, bytes, count, static_cast<off_t>(at_));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return Fail("writing the copy failed", done < 0 ? errno : ENOSPC);
    bytes += done;
    at_ += static_cast<uint64_t>(done);
    written_ += static_cast<uint64_t>(done);
    count -= static_cast<size_t>(done);
  }
  writtenTo_ = std::max(writtenTo_, at_);
  StartWriteBack();
  return true;
}

void MendFileSink::StartWriteBack() {
  // The copy is flushed before it takes its name: asking the kernel to write it out as it
  // grows overlaps that with the copying instead of waiting for all of it at the end.
  if (writtenTo_ - writeBackFrom_ < kWriteBackStep) return;
  sync_file_range(fd_, static_cast<off_t>(writeBackFrom_),
                  static_cast<off_t>(writtenTo_ - writeBackFrom_), SYNC_FILE_RANGE_WRITE);
  writeBackFrom_ = writtenTo_;
}

bool MendFileSink::WriteAllButZeroEnds(const unsigned char* bytes, size_t count) {
  // The copy is new, so what is not written reads as zeros: leaving out the zeros at either
  // end keeps a chunk's header that shares its block with holes from allocating two blocks.
  const unsigned char* first = bytes;
  const unsigned char* end = bytes + count;
  while (first != end && *first == 0) ++first;
  while (end != first && end[-1] == 0) --end;
  at_ += static_cast<uint64_t>(first - bytes);
  if (!Write(first, static_cast<size_t>(end - first))) return false;
  at_ += static_cast<uint64_t>(bytes + count - end);
  return true;
}

bool MendFileSink::Copy(int inputFd, uint64_t offset, uint64_t count) {
  const uint64_t end = offset + count;
  while (offset < end) {
    if (!extents_ || inputFd != extentsOf_) {
      extents_.emplace(inputFd);
      extentsOf_ = inputFd;
    }
    uint64_t data = offset, hole = end;
    extents_->Next(offset, end, data, hole);
    at_ += data - offset;
    if (hole > data && !CopyData(inputFd, data, hole - data)) return false;
    offset = hole;
  }
  return true;
}

bool MendFileSink::Finish() {
  if (writtenTo_ == at_) return true;
  if (ftruncate(fd_, static_cast<off_t>(at_)) != 0) return Fail("writing the copy failed", errno);
  writtenTo_ = at_;
  return true;
}

bool MendFileSink::CopyData(int inputFd, uint64_t offset, uint64_t count) {
  if (block_ == 0) {
    struct statfs fs {};
    block_ = fstatfs(fd_, &fs) == 0 && fs.f_bsize > 0 ? static_cast<uint64_t>(fs.f_bsize) : 1;
  }
  // The whole blocks of a piece that lies on the same offsets modulo the block in both files can
  // be the input's own; the edges around them are copied.
  if (clones_ && block_ > 1 && offset % block_ == at_ % block_) {
    const uint64_t head = (block_ - offset % block_) % block_;
    const uint64_t whole = count > head ? (count - head) / block_ * block_ : 0;
    if (whole >= kLeastClonedBlocks * block_) {
      if (!CopyByKernel(inputFd, offset, head)) return false;
      const uint64_t cloned = Clone(inputFd, offset + head, whole);
      offset += head + cloned;
      count -= head + cloned;
    }
  }
  return CopyByKernel(inputFd, offset, count);
}

uint64_t MendFileSink::Clone(int inputFd, uint64_t offset, uint64_t count) {
  uint64_t cloned = 0;
  while (cloned < count && clones_) {
    file_clone_range range{};
    range.src_fd = inputFd;
    range.src_offset = offset + cloned;
    range.src_length = std::min(count - cloned, kMostKernelCopy);
    range.dest_offset = at_;
    if (ioctl(fd_, FICLONERANGE, &range) != 0) {
      if (errno == EINTR) continue;
      // Not between these files (another file system, one that does not share blocks): the
      // rest is copied, and a fault of the disk is met there.
      clones_ = false;
      break;
    }
    cloned += range.src_length;
    if (!cloned_.empty() && cloned_.back().second == at_)
      cloned_.back().second += range.src_length;
    else
      cloned_.emplace_back(at_, at_ + range.src_length);
    at_ += range.src_length;
    shared_ += range.src_length;
    writtenTo_ = std::max(writtenTo_, at_);
  }
  return cloned;
}

void MendFileSink::WillBeRead(uint64_t offset) {
  while (hinted_ < cloned_.size() && cloned_[hinted_].second <= offset) ++hinted_;
  if (hinted_ == cloned_.size() || offset < cloned_[hinted_].first) return;
  const uint64_t block = offset / block_;
  if (block == lastHinted_) return;
  lastHinted_ = block;
  posix_fadvise(fd_, static_cast<off_t>(block * block_), static_cast<off_t>(block_),
                POSIX_FADV_WILLNEED);
}

bool MendFileSink::CopyByKernel(int inputFd, uint64_t offset, uint64_t count) {
  while (count >= kLeastKernelCopy && kernelCopies_) {
    auto from = static_cast<off_t>(offset);
    auto to = static_cast<off_t>(at_);
    const ssize_t done = copy_file_range(inputFd, &from, fd_, &to,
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
    at_ += static_cast<uint64_t>(done);
    written_ += static_cast<uint64_t>(done);
    writtenTo_ = at_;
    count -= static_cast<uint64_t>(done);
    StartWriteBack();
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
    if (!WriteAllButZeroEnds(buffer_.get(), static_cast<size_t>(got))) return false;
    offset += static_cast<uint64_t>(got);
    count -= static_cast<uint64_t>(got);
  }
  return true;
}

}  // namespace brisquen
