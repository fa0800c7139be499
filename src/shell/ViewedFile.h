#pragma once
// The file that the structure window shows, opened a second time for the window's own thread:
// the tree model decodes the bodies it shows from it and the hex pane reads the bytes in view,
// while the reading goes through a file of its own on its thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ByteFile.h"
#include "tree/ChunkBodies.h"
#include "tree/SizedFile.h"

namespace brisquen {

class ViewedFile {
 public:
  // Opens the file and reads it within `size` bytes: the size the reading found, so that both
  // see the same file even where it grows meanwhile. False when it cannot be opened.
  bool Open(const std::string& path, uint64_t size);
  void Close();
  uint64_t Size() const { return sized_ ? sized_->Size() : 0; }

  // Reads what lies inside the file of `count` bytes at `position`: how many, -1 on failure.
  int64_t Read(uint64_t position, unsigned char* out, size_t count);
  // The decoder of chunk bodies; nullptr while the file is not open.
  ChunkBodies* Bodies() { return bodies_.get(); }

 private:
  TByteFile file_;
  std::unique_ptr<SizedFile> sized_;
  std::unique_ptr<ChunkBodies> bodies_;
};

}  // namespace brisquen
