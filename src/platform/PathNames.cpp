/*
 * Both functions split a path at its last slash, so "a/b/" gives the folder "a/b" and an empty
 * name.
 */
#include "platform/PathNames.h"

namespace brisquen {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace brisquen
