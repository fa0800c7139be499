/*
 * Asks statfs about the folder, as the file itself need not exist yet, and turns a failed call or
 * an unusable size into 0.
 */
#include "platform/FileSystemBlock.h"

#include <sys/vfs.h>

#include <bit>

#include "platform/PathNames.h"

namespace brisquen {

uint32_t FileSystemBlockOf(const std::string& path) {
  struct statfs fs {};
  if (statfs(FolderOf(path).c_str(), &fs) != 0) return 0;
  const auto block = static_cast<uint64_t>(fs.f_bsize);
  return block >= 512 && block <= (1u << 20) && std::has_single_bit(block)
             ? static_cast<uint32_t>(block)
             : 0;
}

}  // namespace brisquen
