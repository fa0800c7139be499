#include "platform/SameFile.h"

#include <sys/stat.h>

bool IsSameFile(const std::string& one, const std::string& other) {
  struct stat a {
  }, b{};
  if (one.empty() || other.empty()) return false;
  if (::stat(one.c_str(), &a) != 0 || ::stat(other.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

const char* const kSameFileRefusal = "it is the file being examined, which is only ever read";
