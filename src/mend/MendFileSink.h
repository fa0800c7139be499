#pragma once
// The sink of a mended copy that is a file: bytes written as they come; where a copy from the
// input lies on the same offsets modulo the block in both files, its whole blocks cloned, shared
// with the input rather than written, where the file system can (FICLONERANGE); other large
// copies made by the kernel from file to file where the file system offers it
// (copy_file_range), small ones and the rest read and written. Holes of a sparse input stay holes
// in the copy: a capture pre-allocated by its writer is mostly holes, and copying them as zeros
// would fill the disk.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mend/MendWriter.h"
#include "platform/DataExtents.h"

namespace brisquen {

class MendFileSink : public MendSink {
 public:
  // `fd` is a new, empty file: the copy is written from its start.
  explicit MendFileSink(int fd) : fd_(fd) {}

  bool Write(const unsigned char* bytes, size_t count) override;
  bool Copy(int inputFd, uint64_t offset, uint64_t count) override;
  std::string Failure() const override { return failure_; }
  // A place in a block shared with the input is fetched ahead: the copy's own cache does not
  // hold it, and one read at a time from the disk would be most of the mend.
  void WillBeRead(uint64_t offset) override;
  // Gives the copy its whole size where it ends with a hole; false when that failed.
  bool Finish();
  // The bytes of the copy written, and those that share the input's blocks.
  uint64_t Written() const { return written_; }
  uint64_t Shared() const { return shared_; }

 private:
  bool Fail(const char* what, int error);
  bool CopyData(int inputFd, uint64_t offset, uint64_t count);
  bool CopyByKernel(int inputFd, uint64_t offset, uint64_t count);
  bool CopyByReading(int inputFd, uint64_t offset, uint64_t count);
  uint64_t Clone(int inputFd, uint64_t offset, uint64_t count);
  bool WriteAllButZeroEnds(const unsigned char* bytes, size_t count);
  void StartWriteBack();

  int fd_;
  // Where the next byte of the copy goes: a hole is skipped by moving on, not by writing.
  uint64_t at_ = 0;
  // The end of what was written: where it falls short of `at_`, the copy ends in a hole.
  uint64_t writtenTo_ = 0;
  uint64_t writeBackFrom_ = 0;  // the copy before this is being written out
  bool kernelCopies_ = true;
  bool clones_ = true;
  uint64_t block_ = 0;  // of the copy's file system, once asked
  uint64_t written_ = 0;
  uint64_t shared_ = 0;
  // The copy's stretches that share the input's blocks, in order, and where the hints are.
  std::vector<std::pair<uint64_t, uint64_t>> cloned_;
  size_t hinted_ = 0;
  uint64_t lastHinted_ = UINT64_MAX;    // the block fetched last
  std::optional<DataExtents> extents_;  // of the input
  int extentsOf_ = -1;
  std::unique_ptr<unsigned char[]> buffer_;
  std::string failure_;
};

}  // namespace brisquen
