#pragma once
// The sink of a mended copy that is a file: bytes written as they come, copies made by the
// kernel from file to file where the file system offers it (copy_file_range), else read and
// written in large pieces. Holes of a sparse input stay holes in the copy: a capture
// pre-allocated by its writer is mostly holes, and copying them as zeros would fill the disk.

#include <memory>
#include <string>

#include "structure/MendWriter.h"

namespace brisquen {

class MendFileSink : public MendSink {
 public:
  explicit MendFileSink(int fd) : fd_(fd) {}

  bool Write(const unsigned char* bytes, size_t count) override;
  bool Copy(int inputFd, uint64_t offset, uint64_t count) override;
  std::string Failure() const override { return failure_; }
  // Gives the copy its whole size where it ends with a hole; false when that failed.
  bool Finish();

 private:
  bool Fail(const char* what, int error);
  bool CopyData(int inputFd, uint64_t offset, uint64_t count);
  bool CopyByReading(int inputFd, uint64_t offset, uint64_t count);
  // Where the input's data begins and ends at or after `offset`, within `end`: [end, end)
  // when only a hole is left; the whole range where the file system does not tell.
  void NextData(int inputFd, uint64_t offset, uint64_t end, uint64_t& data, uint64_t& hole);
  bool SkipHole(uint64_t count);

  int fd_;
  bool kernelCopies_ = true;
  bool holesKnown_ = true;
  bool endsInHole_ = false;
  std::unique_ptr<unsigned char[]> buffer_;
  std::string failure_;
};

}  // namespace brisquen
