#pragma once
// What a chunk's body holds, known from its id: the one table the structure reading, the
// checks and the mending ask. The listing's walk keeps its own dispatch table, whose matching
// rules the listing's format gives.

#include <cstdint>

namespace brisquen {

// What a chunk's body holds, as far as the reading knows it; ChunkBodies decodes it on demand.
enum class BodyKind : uint8_t {
  Plain,         // bytes the reading has no use for (frames, JUNK, unknown ids)
  List,          // a RIFF or LIST chunk: a type, then chunks
  MainHeader,    // "avih"
  StreamHeader,  // "strh"
  VideoFormat,   // "strf" after a stream header of type "vids"
  AudioFormat,   // "strf" after a stream header of type "auds"
  OdmlHeader,    // "dmlh"
  OdmlIndex,     // "indx", "ix##" or "##ix": an OpenDML index, of indexes or of chunks
  Idx1,          // the AVI 1.0 index
  Text,          // an INFO item or a stream name
};

// The body of a chunk by its id alone: Plain for ids that say nothing by themselves ("strf"
// depends on its stream's type, an INFO list's chunks on their list).
BodyKind BodyKindById(uint32_t id);
// The body of a stream's "strf" chunk, from the fccType of the stream header before it.
BodyKind StreamFormatOf(uint32_t streamType);

}  // namespace brisquen
