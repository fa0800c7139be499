#pragma once
// The old indexes of a form and the forms that extend it, as the mending uses them: which chunk
// each entry of idx1 or of an OpenDML standard index names (by its offset in the file), with the
// size and the key-frame flag the index gives it. Kept sorted by offset, 16 bytes an entry,
// while a plan is made.

#include <cstdint>
#include <optional>
#include <vector>

#include "mend/CopyPlan.h"
#include "mend/MendInput.h"

namespace brisquen {

class MendOldIndex {
 public:
  struct Entry {
    uint64_t offset;  // of the chunk's header in the file
    uint32_t size;
    bool keyFrame;
    // The id it gives the chunk, in two parts that fill the entry's 16 bytes: its stream's
    // digits as a number (kNoDigits where they are none), and its last two bytes.
    uint8_t stream;
    uint16_t code;
    uint32_t Id() const;
  };
  static constexpr uint8_t kNoDigits = 0xFF;

  // Reads the first idx1 that the plan's form holds beside its 'movi', and the standard indexes
  // in it and its extensions.
  MendOldIndex(const MendInput& input, const MendPlan& plan);

  // The entry that names the chunk at `offset`, if any. The plan asks in the order of the
  // chunks, so each search goes on from where the last one ended.
  std::optional<Entry> At(uint64_t offset) const;
  bool Empty() const { return entries_.empty(); }
  // Whether any entry flags a key frame: an index whose flags were all cleared tells nothing.
  bool NamesKeyFrames() const { return keyFramesNamed_; }

 private:
  void ReadIdx1(const MendInput& input, uint32_t form, uint32_t movi);
  void ReadStandardIndexes(const MendInput& input, uint32_t form);
  static Entry Make(uint64_t offset, uint32_t size, uint32_t id, bool keyFrame);

  std::vector<Entry> entries_;
  mutable size_t next_ = 0;  // where the last search ended
  bool keyFramesNamed_ = false;
};

}  // namespace brisquen
