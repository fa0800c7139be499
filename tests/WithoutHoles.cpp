#include "WithoutHoles.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {
// Built into a library that is preloaded into a program, it is blind from the start.
#ifdef BRISQUEN_WITHOUT_HOLES_FROM_START
std::atomic<bool> blind = true;
#else
std::atomic<bool> blind = false;
#endif
}  // namespace

FileSystemWithoutHoles::FileSystemWithoutHoles() {
  blind = true;
}

FileSystemWithoutHoles::~FileSystemWithoutHoles() {
  blind = false;
}

// Takes the place of the C library's own for every caller in the program.
extern "C" off_t lseek(int fd, off_t offset, int whence) noexcept {
  if (blind && (whence == SEEK_DATA || whence == SEEK_HOLE)) {
    errno = EINVAL;
    return -1;
  }
  return static_cast<off_t>(syscall(SYS_lseek, fd, offset, whence));
}
