#pragma once
// Whether two names reach one file (the same device and inode): a link, a second path or a
// name with another case on a folded file system all name the file being read.

#include <string>

namespace brisquen {

// False when either name reaches no file.
bool SameFile(const std::string& one, const std::string& other);

}  // namespace brisquen
