#pragma once
// The frame check (brisquen-list --frames): every frame of every stream that movi holds is
// handed to its codec's decoder from the codec library, in file order for each stream, and
// what the decoder says becomes findings: frames that do not decode (frame-damaged), key-frame
// flags of the index against the codec's word (key-frame), the stream formats against what the
// frames carry (frame-format), and streams that no decoder here can check (frame-unchecked).
//
// It runs after the checks of the structure (the MoreChecks of ReadStructure). The reading's thread
// reads the frames through the reading's file, a run from key frame to key frame at a time
// (FrameRuns.h); the runs are decoded on a pool of threads, one a core (DecodePool.h), and the
// findings are made on the reading's thread, in file order. Memory: the bytes of the runs in
// flight, within the pool's budget, and some 80 bytes a frame for the answers.

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "checks/StructureChecks.h"

namespace brisquen {

// One frame as the check found it, for --json --frames.
struct FrameRecord {
  uint64_t offset;  // of its chunk
  uint64_t number;  // in its stream, from 0
  double time;      // in seconds, from the stream's dwScale and dwRate
  uint32_t stream;
  std::optional<bool> indexKey;  // the index's flag, if an index names it
  std::optional<bool> codecKey;  // the codec's word, if its picture told
  bool checked;                  // a decoder (or, for PCM, the block size) checked it
  bool decoded;                  // it decoded without a word of complaint
};

// How far a check has got, for a window that shows it from another thread.
struct FrameProgress {
  std::atomic<uint64_t> total{0};    // the frames to decode, once they are counted
  std::atomic<uint64_t> decoded{0};  // so far
};

// Adds the findings of the frames; their records go to `records` when it is given.
void CheckFrames(Checking& checking, std::vector<FrameRecord>* records = nullptr,
                 FrameProgress* progress = nullptr);

}  // namespace brisquen
