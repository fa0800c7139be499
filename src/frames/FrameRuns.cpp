/*
 * Makes one pass over the frames, opening a run at the first frame and at each flagged video
 * frame, so the runs leave no gaps.
 */
#include "frames/FrameRuns.h"

namespace brisquen {

std::vector<FrameRun> SplitIntoRuns(const StreamFrames& frames, bool video) {
  std::vector<FrameRun> runs;
  const std::vector<FrameChunk>& list = frames.frames;
  for (size_t i = 0; i < list.size(); ++i) {
    const bool starts = runs.empty() || (video && list[i].index != kNoNode && list[i].indexKey);
    if (starts) runs.push_back({i, i, 0});
    runs.back().end = i + 1;
    runs.back().bytes += list[i].size;
  }
  return runs;
}

}  // namespace brisquen
