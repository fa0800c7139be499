#pragma once
// What a data chunk shows, for the structure window: the picture of a video frame, decoded
// from the key frame before it and scaled to fit with libswscale, or the waveform of a sound
// chunk; the decoder's words where a frame does not decode. Runs on a worker thread, through a
// file and a copy of the tree of its own.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tree/ChunkTree.h"

namespace brisquen {

struct ChunkPicture {
  enum class Kind { None, Picture, Sound, Words };
  Kind kind = Kind::None;
  // A picture: 0xAARRGGBB a pixel, a row after another.
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // Sound: the lowest and highest sample of the first channel in each column, from -1 to 1.
  std::vector<float> low;
  std::vector<float> high;
  // What the decoder said of a frame that does not decode, controls shown as escapes.
  std::string words;
};

class ChunkPictures {
 public:
  ChunkPictures(const std::string& path, ChunkTree&& tree);
  ~ChunkPictures();
  ChunkPictures(const ChunkPictures&) = delete;
  ChunkPictures& operator=(const ChunkPictures&) = delete;

  // What the chunk `node` shows, in at most width x height pixels (a waveform `width` columns
  // wide); Kind::None for a chunk of no stream's data. `stop` ends the decoding early.
  ChunkPicture Draw(uint32_t node, int width, int height, const std::atomic<bool>& stop);

 private:
  struct Streams;
  bool Prepare();

  std::string path_;
  ChunkTree tree_;
  std::unique_ptr<Streams> streams_;
};

}  // namespace brisquen
