#pragma once
// The parts of a path as the file system reads them: the folder a name lies in, and the name
// within it.

#include <string>

namespace brisquen {

// The folder of `path`: "." for a bare name, "/" for a name at the root.
std::string FolderOf(const std::string& path);
// The name of `path` within its folder.
std::string BaseName(const std::string& path);

}  // namespace brisquen
