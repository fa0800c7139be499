#pragma once
// Damage made at random places of a sound AVI file, with what it leaves untouched: the test
// that no fixture can tune. Each case cuts the file, drops a sector from it or inserts one,
// writes zeros or another file's text over a sector that holds a chunk header, flips a bit of
// a size, an id, a list type or an index entry, changes a count of the headers, or joins
// another file after it; it knows, from where it damaged, which data chunks of movi are still
// whole and where they now lie.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace damage {

enum class Kind {
  Cut,
  SectorLost,
  SectorZeroed,
  SectorOverwritten,
  SectorInserted,
  SizeBitFlipped,
  IdBitFlipped,
  ListTypeBitFlipped,
  IndexBitFlipped,
  CountChanged,
  FilesJoined
};
const char* KindName(Kind kind);

struct Chunk {
  uint64_t offset;  // of its header
  uint64_t end;     // after its pad byte
  // The copy holds it as it was before the damage: its size, damaged, is one the old index
  // gives back.
  bool asBefore = false;
};

struct Case {
  Kind kind;
  uint64_t at;      // where the damage begins
  uint64_t length;  // the bytes it takes (for a cut: those after `at`)
  std::string bytes;
  std::string before;  // the sound file
  // The data chunks of movi the damage left whole, in order, where they lie in `bytes`.
  std::vector<Chunk> untouched;
  // For a count changed: which header holds it (its id, and which of the chunks of that id),
  // the count's place in its body, and the value the copy must hold there again.
  uint32_t countId = 0;
  int countNth = 0;
  uint32_t countField = 0;
  uint32_t count = 0;
  std::string Describe() const;
};

// The data chunks of the movi of a sound file, in order: the one place the test reads them.
std::vector<Chunk> DataChunks(const std::string& bytes);

// A case of `kind`, at a place drawn from `random`; `other` is the file a join puts after it.
Case MakeCase(const std::string& sound, const std::vector<Chunk>& chunks, Kind kind,
              std::mt19937_64& random, const std::string& other);

// Where the field `field` of the body of the `nth` chunk of id `id` lies in `bytes`, or 0.
uint64_t FieldAt(const std::string& bytes, uint32_t id, int nth, uint32_t field);

// The 32-bit little-endian number at `at` of `bytes`.
uint32_t NumberAt(const std::string& bytes, uint64_t at);

}  // namespace damage
