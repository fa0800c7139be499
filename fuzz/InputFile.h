#pragma once
// The fuzzer's input as a file in memory, rewritten for every input: no disk, and a name that
// the file layer opens like any regular file.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

class InputFile {
 public:
  InputFile() : fd_(::memfd_create("brisquen-fuzz-input", MFD_CLOEXEC)) {
    if (fd_ < 0) Fail("cannot create the input file");
    name_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  const std::string& Write(const uint8_t* data, size_t size) {
    if (::ftruncate(fd_, 0) != 0) Fail("cannot truncate the input file");
    size_t done = 0;
    while (done < size) {
      const ssize_t wrote = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (wrote <= 0) Fail("cannot write the input file");
      done += static_cast<size_t>(wrote);
    }
    return name_;
  }

 private:
  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "brisquen fuzz: %s\n", what);
    std::abort();
  }

  int fd_;
  std::string name_;
};
