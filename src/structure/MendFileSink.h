#pragma once
// The sink of a mended copy that is a file: bytes written as they come, copies made by the
// kernel from file to file where the file system offers it (copy_file_range), else read and
// written in large pieces.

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

 private:
  bool Fail(const char* what, int error);
  bool CopyByReading(int inputFd, uint64_t offset, uint64_t count);

  int fd_;
  bool kernelCopies_ = true;
  std::unique_ptr<unsigned char[]> buffer_;
  std::string failure_;
};

}  // namespace brisquen
