/*
 * Builds the mending's streams from what hdrl describes, choosing each one's key-frame rule from
 * its type and codec, and compares the codes of data chunks with a stream's type. DescribesChunk
 * turns down only a contradiction, while HasCodeOfItsStream wants a code of the stream's own kind.
 */
#include "mend/MendStreamHeaders.h"

#include "checks/CheckRules.h"
#include "decoders/ChunkIds.h"

namespace brisquen {

std::vector<MendStream> FindStreams(const MendInput& input, uint32_t hdrl) {
  std::vector<MendStream> streams;
  for (const HdrlStream& found : ReadHdrlStreams(input.tree, input.file, hdrl)) {
    MendStream stream;
    // Only the HdrlStream part is assigned; the chunk and byte counts stay at 0 here.
    static_cast<HdrlStream&>(stream) = found;
    // Without a video format, the handler alone names the codec.
    uint64_t compression = 0;
    if (found.format.id != kStrfId || found.format.body != BodyKind::VideoFormat ||
        !ReadNodeField(input, found.format, BitmapInfoField::biCompression, compression))
      compression = found.handler;
    stream.rule = KeyFrameRuleOf(found.type, found.handler, static_cast<uint32_t>(compression));
    streams.push_back(stream);
  }
  return streams;
}

namespace {

bool IsVideoCode(uint32_t chunkId) {
  return IsVideoFrameId(chunkId) || (IdChar(chunkId, 2) == 'p' && IdChar(chunkId, 3) == 'c');
}

}  // namespace

bool DescribesChunk(const MendStream& stream, uint32_t chunkId) {
  // A stream without a strh describes no chunk at all.
  if (stream.strh == kNoNode) return false;
  const BodyKind format = StreamFormatOf(stream.type);
  // For a sound stream 01dc fails here; for a stream that is neither video nor sound, both 01dc
  // and 01wb pass.
  if (IsVideoCode(chunkId)) return format != BodyKind::AudioFormat;
  if (IsAudioDataId(chunkId)) return format != BodyKind::VideoFormat;
  // A code of neither kind contradicts nothing; it is HasCodeOfItsStream that turns it down in a
  // video or sound stream.
  return true;
}

bool HasCodeOfItsStream(const MendStream& stream, uint32_t chunkId) {
  switch (StreamFormatOf(stream.type)) {
    case BodyKind::VideoFormat:
      return IsVideoCode(chunkId);
    case BodyKind::AudioFormat:
      return IsAudioDataId(chunkId);
    default:
      // A reading of the copy takes no other id for a chunk of movi.
      return IsStreamDataId(chunkId);
  }
}

std::string RestoredListMessage(const ChunkTree& tree, const MendStream& stream, size_t number) {
  const std::string of = " of stream " + std::to_string(number);
  if (stream.list == StreamList::Renamed)
    return ChunkLabel(tree[stream.holder]) + " of " +
           CountedNoun(tree[stream.holder].size, "byte", "bytes") + " holds the stream list" + of +
           " and is written as LIST 'strl' again";
  if (stream.list == StreamList::Bare)
    return "the stream headers" + of +
           " are written in a LIST 'strl' again: its list header "
           "was lost";
  return {};
}

}  // namespace brisquen
