#pragma once
// The findings the frame check makes of one stream's answers. Internal to src/frames.

#include <optional>
#include <string>
#include <vector>

#include "frames/ForeignRuns.h"
#include "frames/FrameDecoder.h"
#include "frames/StreamFrames.h"

namespace brisquen {

// One frame's bytes, as far as the check needs to remember them.
struct FrameFacts {
  FrameAnswer answer;
  std::optional<ForeignRun> foreign;  // of a damaged frame: what lies where its bytes should
  bool checked = false;
  bool wholeBlocks = true;  // PCM: its size is a multiple of nBlockAlign
};

struct StreamCheck {
  const StreamFormat& format;
  const StreamFrames& frames;
  const std::vector<FrameFacts>& facts;
  int codec;
  DecodedForm form;
};

// Frames that do not decode, a finding for each run of them that shares one cause.
void FindDamagedFrames(Checking& checking, const StreamCheck& stream);
// The index's key-frame flags against the codec's word.
void FindKeyFrameFlags(Checking& checking, const StreamCheck& stream);
// strh and strf against what the frames carry.
void FindFormatFaults(Checking& checking, const StreamCheck& stream);

// "frame 12 of stream 0 (at 0:00.480)".
std::string FrameLabel(const StreamCheck& stream, size_t frame);

}  // namespace brisquen
