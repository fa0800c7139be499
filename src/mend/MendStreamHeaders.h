#pragma once
// The streams of a form as the mending knows them: those hdrl describes (HdrlStreams.h), each
// with how its key frames are told; and whether a data chunk is one its stream's headers
// describe.

#include <cstdint>
#include <string>
#include <vector>

#include "mend/MendStreams.h"

namespace brisquen {

// The streams hdrl describes, in order, each with how its list is written in the copy.
std::vector<MendStream> FindStreams(const MendInput& input, uint32_t hdrl);

// Whether a stream's headers describe a data chunk of its number: the chunk's code ("dc",
// "db" and "pc" of video, "wb" of sound) does not contradict the stream's type.
bool DescribesChunk(const MendStream& stream, uint32_t chunkId);

// Whether a data chunk's code is one that chunks of its stream's type have: a code of neither
// kind in a video or sound stream is a damaged id. Streams of other types take any code a
// data chunk has (IsStreamDataId).
bool HasCodeOfItsStream(const MendStream& stream, uint32_t chunkId);

// What the copy does with a stream list the input lost, said as an action; empty for none.
std::string RestoredListMessage(const ChunkTree& tree, const MendStream& stream, size_t number);

}  // namespace brisquen
