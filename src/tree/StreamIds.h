#pragma once
// Which ids the data chunks of each stream have, for telling a chunk whose id a flipped bit
// damaged: the kind of chunk its stream's type gives (frames of video, sound of audio), and of
// a video stream the code most of its frames have ("dc" or "db"; a writer uses one).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tree/ChunkTree.h"

namespace brisquen {

class StreamIds {
 public:
  // `types`: the fccType of each stream, in the order of their numbers.
  StreamIds(const ChunkTree& tree, std::vector<uint32_t> types);

  // Whether `id` names one of the streams and a chunk of the kind and code that stream's have.
  bool Fits(uint32_t id) const;
  size_t Streams() const { return types_.size(); }

 private:
  std::vector<uint32_t> types_;
  // Of each stream, its "dc" frames less its "db" frames: the code most of them have, or none.
  std::vector<int64_t> compressedLead_;
};

}  // namespace brisquen
