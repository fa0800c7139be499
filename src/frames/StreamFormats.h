#pragma once
// The streams of a file as the frame check hands them to their decoders: what the first hdrl's
// strl lists say of each (type, handler, timing, and the video or audio format with the codec's
// own bytes after it).

#include <cstdint>
#include <string>
#include <vector>

#include "tree/ChunkBodies.h"
#include "tree/ChunkTree.h"

namespace brisquen {

struct StreamFormat {
  uint32_t number = 0;  // its place among the strl lists: the two digits of its chunks' ids
  uint32_t strh = kNoNode;
  uint32_t strf = kNoNode;
  uint32_t type = 0;  // fccType
  uint32_t handler = 0;
  uint64_t scale = 0;
  uint64_t rate = 0;
  uint64_t sampleSize = 0;
  bool video = false;
  bool audio = false;
  // A video format (BITMAPINFOHEADER).
  uint32_t compression = 0;
  int64_t width = 0;
  int64_t height = 0;  // as stored: negative for a picture stored top down
  uint32_t bitCount = 0;
  // An audio format (WAVEFORMATEX).
  uint32_t formatTag = 0;
  uint32_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint32_t blockAlign = 0;
  uint32_t bitsPerSample = 0;
  // The bytes of strf after its record: what the codec needs to begin (MPEG-4's VOL, H.264's
  // parameter sets, an audio codec's configuration).
  std::vector<unsigned char> extra;
};

// The streams of the file's first hdrl, in order; none when it has none.
std::vector<StreamFormat> ReadStreamFormats(const ChunkTree& tree, ChunkBodies& bodies);

// A stream's time at the frame given (its chunk's number in the stream, and for a stream of
// fixed-size samples the bytes before it), in seconds from dwScale and dwRate; 0 without a rate.
double StreamTime(const StreamFormat& stream, uint64_t number, uint64_t bytesBefore);
// "0:00.480", "1:02:03.040".
std::string TimeText(double seconds);

}  // namespace brisquen
