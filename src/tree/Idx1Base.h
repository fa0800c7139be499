#pragma once
// Where the offsets of an idx1's entries count from, decided once for every reader of idx1 (the
// checks, the frame check, the mending): the 'movi' type of the list the entries index, as the
// published layout has it, or the start of the file, as some writers have them.

#include <cstdint>
#include <optional>

#include "tree/ChunkBodies.h"
#include "tree/ChunkTree.h"
#include "tree/IndexMatch.h"

namespace brisquen {

// An idx1 entry and the chunk it names from `base`: its id (or a list's type, for an entry
// flagged as a list) and its size; a chunk whose size the reading found wrong is named by its
// id alone.
bool Idx1EntryMatches(IndexMatch& match, const IndexEntry& entry, uint64_t base);
// The same for an entry looked at alone, away from the entries around it.
bool Idx1EntryMatches(const ChunkTree& tree, const IndexEntry& entry, uint64_t base);

// The base that the table's first entries confirm: the first of them that names its chunk from
// one of the two decides. Nothing when none does.
std::optional<uint64_t> ConfirmedIdx1Base(const ChunkTree& tree, ChunkBodies& bodies,
                                          const IndexTable& table, std::optional<uint32_t> movi);
// The base of the table's offsets: the one confirmed, or else the movi's (0 without a movi).
uint64_t Idx1Base(const ChunkTree& tree, ChunkBodies& bodies, const IndexTable& table,
                  std::optional<uint32_t> movi);

}  // namespace brisquen
