/*
 * The file, a view of it bounded to a given size and a decoder reading through that view are built
 * in this order and released in reverse, since each leans on the one before.
 */
#include "shell/ViewedFile.h"

namespace brisquen {

bool ViewedFile::Open(const std::string& path, uint64_t size) {
  Close();
  if (!file_.Open(path)) return false;
  sized_ = std::make_unique<SizedFile>(file_, size);
  bodies_ = std::make_unique<ChunkBodies>(*sized_);
  return true;
}

void ViewedFile::Close() {
  bodies_.reset();
  sized_.reset();
  file_.Close();
}

int64_t ViewedFile::Read(uint64_t position, unsigned char* out, size_t count) {
  return sized_ ? sized_->ReadUpTo(position, out, count) : -1;
}

}  // namespace brisquen
