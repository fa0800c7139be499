#pragma once
// A file read at absolute positions within the size it had when the reading began. The tree
// reader and the body decoders read through it, so every read is checked against that size in
// one place: a request that reaches past it is a fault of the reading, counted here (the
// fuzzer asserts that none happens) and cut at the end.

#include <cstddef>
#include <cstdint>

#include "platform/ByteFile.h"

namespace brisquen {

class SizedFile {
 public:
  SizedFile(TByteFile& file, uint64_t size) : file_(file), size_(size) {}

  uint64_t Size() const { return size_; }
  // Reads `count` bytes at `position`. False when the read fails or delivers fewer bytes (the
  // file has shrunk since), and when the bytes do not all lie inside the file.
  bool ReadAt(uint64_t position, void* out, size_t count);
  // Reads what lies inside the file of `count` bytes at `position`; how many, or -1 when the
  // read fails.
  int64_t ReadUpTo(uint64_t position, void* out, size_t count);

  // True when the bytes are known to read as zeros without reading them: they lie in a hole
  // of a sparse file. The last stretch asked about is kept, so a search that asks of many places
  // in one gigabyte-long hole asks the file system once.
  bool KnownZeros(uint64_t position, size_t count);
  // Where the hole that `position` lies in ends, cut at the size: `position` itself where it
  // lies in data, past the size, or where the file system cannot tell.
  uint64_t ZerosEnd(uint64_t position);

  uint64_t ReadsPastEnd() const { return readsPastEnd_; }
  bool Failed() const { return failed_; }

 private:
  TByteFile& file_;
  uint64_t size_;
  uint64_t readsPastEnd_ = 0;
  // The last stretch the file system described: [extentBegin_, extentEnd_).
  uint64_t extentBegin_ = 0;
  uint64_t extentEnd_ = 0;
  bool extentHole_ = false;
  bool failed_ = false;
};

}  // namespace brisquen
