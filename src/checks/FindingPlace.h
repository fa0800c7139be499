#pragma once
// Where a finding lies in the file, for the structure window to show it: the bytes it concerns
// (the run of skipped bytes, the size field that is wrong, the id that is not RIFF, ...) and,
// for a finding about a header's field, that field, whose row is selected.

#include <cstdint>

#include "checks/Findings.h"
#include "decoders/RecordField.h"
#include "tree/ChunkTree.h"

namespace brisquen {

struct FindingPlace {
  uint64_t begin = 0;  // the bytes marked; begin == end for none
  uint64_t end = 0;
  const RecordField* field = nullptr;  // the field of the finding's chunk to select, if any
};

FindingPlace PlaceOfFinding(const Finding& finding, const ChunkTree& tree, uint64_t fileSize);

}  // namespace brisquen
