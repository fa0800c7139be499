#pragma once
// The type each list has in the file's structure, decided once for the checks, the frame
// check and the mending. A bit flipped in a list's type leaves its chunks whole, and where it
// lies and what it holds say what it is: the LIST of a form that holds avih is hdrl, a LIST of
// hdrl that holds a stream header is a stream list, a LIST of movi that holds data chunks is a
// 'rec ' list. The listing shows the type as stored; only the readings of the structure ask
// this.

#include <cstdint>

#include "tree/ChunkTree.h"

namespace brisquen {

// The list's type as stored where it is one the structure knows or a writer's own; where it
// is none the structure knows and the list's place and first chunk are those of a known type,
// that type. 0 for a chunk that is not a list.
uint32_t ListTypeOf(const ChunkTree& tree, uint32_t index);
// Whether the list's stored type is damaged: ListTypeOf gives another.
bool ListTypeDamaged(const ChunkTree& tree, uint32_t index);
// A LIST whose type, as the structure gives it, is `type`.
bool IsListOfType(const ChunkTree& tree, uint32_t index, uint32_t type);

}  // namespace brisquen
