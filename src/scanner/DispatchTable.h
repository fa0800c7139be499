#pragma once
// What the walk does with each chunk id it reads: the first row of the chunk catalogue whose
// pattern matches the id, compared as the listing compares ids.

#include "decoders/ChunkCatalogue.h"

namespace brisquen {

// The row for an id, or nullptr when the walk does not know it; an id with a zero byte is
// shorter than four characters and never known.
const CatalogueRow* FindDispatchRow(const unsigned char id[4]);

}  // namespace brisquen
