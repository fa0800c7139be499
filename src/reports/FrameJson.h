#pragma once
// The frames of a --json --frames document: one record a frame, in file order,
//
//   "frames": [{"stream", "number", "time", "offset", "indexKey", "codecKey", "checked",
//               "decoded"}, ...]
//
// "time" in seconds, "indexKey" null for a frame no index names, "codecKey" null where the
// codec's picture did not tell.

#include <vector>

#include "frames/FrameCheck.h"
#include "reports/StructureJson.h"

namespace brisquen {

JsonMoreMembers FrameMembers(const std::vector<FrameRecord>& records);

}  // namespace brisquen
