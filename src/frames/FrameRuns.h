#pragma once
// A stream's frames cut into runs that decode on their own: from one frame that the index
// flags key to the next. Where the index is wrong (a flagged frame that needs the frames
// before it, or pictures after a key frame that refer back past it), the frame check decodes
// the run again from the key frame before (FrameCheck.cpp), so the answers are those of one
// decoder going through the whole stream.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frames/StreamFrames.h"

namespace brisquen {

struct FrameRun {
  size_t first;  // the frames [first, end) of the stream
  size_t end;
  uint64_t bytes;  // their chunks' bodies
};

// The runs of a stream of video; sound, and video that no index flags, is one run.
std::vector<FrameRun> SplitIntoRuns(const StreamFrames& frames, bool video);

}  // namespace brisquen
