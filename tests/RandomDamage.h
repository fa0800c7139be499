#pragma once
// Damage made at random places of a sound AVI file, with what it leaves untouched: the test
// that no fixture can tune. Each case cuts the file, drops a sector from it, or writes zeros
// or another file's text over a sector that holds a chunk header; it knows, from where it
// damaged, which data chunks of movi are still whole and where they now lie.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace damage {

enum class Kind { Cut, SectorLost, SectorZeroed, SectorOverwritten };
const char* KindName(Kind kind);

struct Chunk {
  uint64_t offset;  // of its header
  uint64_t end;     // after its pad byte
};

struct Case {
  Kind kind;
  uint64_t at;      // where the damage begins
  uint64_t length;  // the bytes it takes (for a cut: those after `at`)
  std::string bytes;
  // The data chunks of movi the damage left whole, in order, where they lie in `bytes`.
  std::vector<Chunk> untouched;
  std::string Describe() const;
};

// The data chunks of the movi of a sound file, in order: the one place the test reads them.
std::vector<Chunk> DataChunks(const std::string& bytes);

// A case of each kind in turn, at a place drawn from `random` inside movi.
Case MakeCase(const std::string& sound, const std::vector<Chunk>& chunks, Kind kind,
              std::mt19937_64& random);

}  // namespace damage
