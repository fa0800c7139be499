#pragma once
// Which list is a form's movi, decided once for the checks, the frame check and the mending:
// by its type, or, where the type is damaged, by its chunks.

#include <cstdint>

#include "tree/ChunkTree.h"

namespace brisquen {

// The movi list: a LIST 'movi', or a LIST of a type the reading does not know, inside a RIFF
// form or at the top level, whose first chunk is a data chunk of a stream or a standard index.
bool IsMoviList(const ChunkTree& tree, uint32_t index);
// The first movi list among a form's chunks, kNoNode for none.
uint32_t FirstMoviOf(const ChunkTree& tree, uint32_t form);

}  // namespace brisquen
