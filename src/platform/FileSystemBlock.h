#pragma once
// The block of the file system a new file would be written to: the unit in which files share
// their blocks where the file system lets them.

#include <cstdint>
#include <string>

namespace brisquen {

// The block of the file system that holds the folder of `path`, or 0 when it cannot be asked or
// is no power of two between 512 bytes and 1 MiB.
uint32_t FileSystemBlockOf(const std::string& path);

}  // namespace brisquen
