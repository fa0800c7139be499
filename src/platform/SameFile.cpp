/*
 * Compares what stat reports for the two names; stat follows symbolic links, so a link equals its
 * target.
 */
#include "platform/SameFile.h"

#include <sys/stat.h>

namespace brisquen {

bool SameFile(const std::string& one, const std::string& other) {
  struct stat first {};
  struct stat second {};
  if (stat(one.c_str(), &first) != 0 || stat(other.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace brisquen
