#pragma once
// The old idx1 of a form as the mending uses it: which chunk each entry names (by its offset in
// the file), with the size and the key-frame flag the index gives it. Kept sorted by offset,
// 16 bytes an entry, while a plan is made.

#include <cstdint>
#include <optional>
#include <vector>

#include "structure/MendPlan.h"

namespace brisquen {

class MendOldIndex {
 public:
  struct Entry {
    uint64_t offset;  // of the chunk's header in the file
    uint32_t size;
    bool keyFrame;
  };

  // Reads the first idx1 that the form holds beside `movi`; empty when there is none.
  MendOldIndex(const MendInput& input, uint32_t form, uint32_t movi);

  // The entry that names the chunk at `offset`, if any.
  std::optional<Entry> At(uint64_t offset) const;
  bool Empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace brisquen
