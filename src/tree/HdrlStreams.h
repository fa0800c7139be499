#pragma once
// The streams that hdrl describes, read once for the checks, the frame check and the mending:
// each found where its headers are whole even when its list is not: a LIST 'strl' as written,
// a JUNK whose body is a stream list its header was renamed from, or a stream header left bare
// in hdrl when its list header was zeroed. A stream's number is its place among them, as a
// data chunk's two digits count it.

#include <cstdint>
#include <vector>

#include "tree/ChunkTree.h"
#include "tree/SizedFile.h"

namespace brisquen {

// How a stream's list stands in hdrl.
enum class StreamList : uint8_t {
  Whole,    // a LIST 'strl'
  Renamed,  // a JUNK whose body is the list
  Bare,     // its chunks lie in hdrl behind a zeroed list header
};

struct HdrlStream {
  StreamList list = StreamList::Whole;
  uint32_t holder = kNoNode;  // its LIST or JUNK, or the first of its bare chunks
  uint32_t bareChunks = 0;    // for Bare: the chunks of hdrl from `holder` on that it holds
  uint32_t strh = kNoNode;    // the node of its strh, or for Renamed its JUNK
  ChunkNode strhNode;         // its strh, found inside the JUNK for Renamed
  uint32_t strhAt = 0;        // where the strh's record lies in the body of node `strh`
  uint32_t strf = kNoNode;    // the node of its strf; kNoNode inside a renamed list
  ChunkNode format;           // its strf, with the body its stream's type gives it
  uint32_t indx = kNoNode;    // its old super index
  uint32_t junk = kNoNode;    // the JUNK after its strf, where writers reserve room for one
  uint32_t type = 0;          // fccType
  uint32_t handler = 0;       // fccHandler
  uint32_t sampleSize = 0;    // dwSampleSize
};

// The streams of an hdrl, in order.
std::vector<HdrlStream> ReadHdrlStreams(const ChunkTree& tree, SizedFile& file, uint32_t hdrl);
// The first LIST 'hdrl' of the file, kNoNode for none.
uint32_t FirstHdrl(const ChunkTree& tree);

}  // namespace brisquen
