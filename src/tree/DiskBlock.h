#pragma once
// The block of a disk: what a disk loses, zeroes or puts into another file is a run of whole
// blocks of this size, aligned in the file.

#include <cstddef>

namespace brisquen {

constexpr size_t kDiskBlock = 512;

}  // namespace brisquen
