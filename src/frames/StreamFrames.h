#pragma once
// The frames of each stream: the data chunks of movi (and of its rec lists), in file order,
// with the key-frame flag that an index gives each (idx1, or an OpenDML standard index).

#include <cstdint>
#include <vector>

#include "checks/StructureChecks.h"
#include "frames/StreamFormats.h"

namespace brisquen {

struct FrameChunk {
  uint64_t offset;           // of the chunk's header
  uint64_t entry = 0;        // the position of the index entry that names it
  uint64_t bytesBefore = 0;  // of the stream's chunks before it
  uint32_t size;
  uint32_t node;
  uint32_t index = kNoNode;  // the index chunk whose entry names it, kNoNode for none
  bool indexKey = false;     // the flag of that entry
};

struct StreamFrames {
  std::vector<FrameChunk> frames;
  bool indexed = false;  // an index names some of its chunks
  bool anyKeyFlag = false;
};

// One entry a stream of `streams`, in their order.
std::vector<StreamFrames> FindStreamFrames(Checking& checking,
                                           const std::vector<StreamFormat>& streams);
// The offsets of the frames that an index flags key, in file order: what the structure alone
// says of key frames, before a frame is decoded.
std::vector<uint64_t> IndexKeyFrames(Checking& checking);

}  // namespace brisquen
