// Preloaded into brisquen-list by the tests: a file system without unnamed files (vfat, exFAT,
// NFS), where open() with O_TMPFILE fails, so that a copy is written under a temporary name.
// With BRISQUEN_SHIM_SIGNAL set to a signal's number, the first fsync() raises that signal:
// the program is interrupted while the whole copy lies under its temporary name.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>

namespace {

using OpenCall = int (*)(const char*, int, ...);

int OpenUnlessUnnamed(const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const auto real = reinterpret_cast<OpenCall>(dlsym(RTLD_NEXT, "open"));
  return real(path, flags, mode);
}

mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenUnlessUnnamed(path, flags, mode);
}

// The same call under its other name.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

extern "C" int fsync(int fd) {
  if (const char* signal = std::getenv("BRISQUEN_SHIM_SIGNAL")) std::raise(std::atoi(signal));
  const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  return real(fd);
}
