#include "mend/MendStreamHeaders.h"

#include "decoders/ChunkIds.h"
#include "structure/CheckRules.h"

namespace brisquen {

namespace {

// The most chunks read inside a JUNK that may be a renamed stream list: real ones hold four
// or five (strh, strf, a reserved JUNK, strn, vprp).
constexpr int kMostRenamedChunks = 16;

bool IsStreamList(const ChunkNode& node) {
  return node.IsList() && node.type == kStrlType;
}

// A node of the input seen as the format its stream's type gives it: a strf that was read
// outside its list was read without knowing its stream.
ChunkNode AsFormat(const ChunkNode& strf, uint32_t streamType) {
  ChunkNode format = strf;
  format.body = StreamFormatOf(streamType);
  return format;
}

class StreamFinder {
 public:
  explicit StreamFinder(const MendInput& input) : input_(input), tree_(input.tree) {}

  std::vector<MendStream> Find(uint32_t hdrl) {
    const uint32_t count = tree_.ChildCount(hdrl);
    for (uint32_t row = 0; row < count; ++row) {
      const uint32_t child = tree_.ChildAt(hdrl, row);
      const ChunkNode& node = tree_[child];
      if (IsStreamList(node)) {
        FromList(child);
      } else if (node.body == BodyKind::StreamHeader) {
        row += FromBareChunks(hdrl, row) - 1;
      } else if (node.id == kJunkId && !node.IsList()) {
        FromRenamedList(child);
      }
    }
    return std::move(streams_);
  }

 private:
  // The chunks of a stream, from the tree's nodes.
  void Take(MendStream& stream, uint32_t index) {
    const ChunkNode& node = tree_[index];
    if (node.body == BodyKind::StreamHeader && stream.strh == kNoNode) {
      stream.strh = index;
      stream.strhNode = node;
    } else if (node.id == kStrfId && stream.strh != kNoNode && stream.strf == kNoNode) {
      stream.strf = index;
    } else if (node.badSize) {
      // Left out of the copy or cut: no room for the new index.
    } else if (node.id == kIndxId && stream.indx == kNoNode) {
      stream.indx = index;
    } else if (node.id == kJunkId && stream.junk == kNoNode && stream.strf != kNoNode) {
      // The room a writer reserved for the super index.
      stream.junk = index;
    }
  }

  void FromList(uint32_t strl) {
    MendStream stream;
    stream.holder = strl;
    for (uint32_t row = 0; row < tree_.ChildCount(strl); ++row)
      Take(stream, tree_.ChildAt(strl, row));
    Add(stream, stream.strf != kNoNode ? tree_[stream.strf] : ChunkNode{});
  }

  // A strh in hdrl itself and the chunks after it up to the next list or stream header: what
  // a stream list holds once its header is zeroed. Returns how many chunks it took.
  uint32_t FromBareChunks(uint32_t hdrl, uint32_t first) {
    MendStream stream;
    stream.list = StreamList::Bare;
    stream.holder = tree_.ChildAt(hdrl, first);
    uint32_t row = first;
    for (; row < tree_.ChildCount(hdrl); ++row) {
      const uint32_t child = tree_.ChildAt(hdrl, row);
      const ChunkNode& node = tree_[child];
      if (row > first && (node.IsList() || node.body == BodyKind::StreamHeader)) break;
      Take(stream, child);
    }
    stream.bareChunks = row - first;
    Add(stream, stream.strf != kNoNode ? tree_[stream.strf] : ChunkNode{});
    return stream.bareChunks;
  }

  // A JUNK whose body is "strl" and chunks that fill it exactly, a strh first: a stream list
  // whose id was overwritten. An old index inside it is not sought out: the copy of such a
  // list keeps its bytes as they are.
  void FromRenamedList(uint32_t junk) {
    const ChunkNode& holder = tree_[junk];
    const uint64_t end = holder.End();
    unsigned char head[kListHeaderSize];
    // A JUNK whose own size cannot be right is cut to its list, not read as one.
    if (holder.badSize || end > input_.file.Size() || holder.size < 4 + kChunkHeaderSize ||
        !input_.file.ReadAt(holder.offset, head, sizeof head) || ListTypeAt(head) != kStrlType)
      return;
    MendStream stream;
    stream.list = StreamList::Renamed;
    stream.holder = junk;
    ChunkNode format;
    uint64_t at = holder.BodyStart() + 4;
    for (int n = 0; at < end; ++n) {
      if (n == kMostRenamedChunks || end - at < kChunkHeaderSize ||
          !input_.file.ReadAt(at, head, kChunkHeaderSize))
        return;
      ChunkNode inner;
      inner.offset = at;
      inner.id = ChunkIdAt(head);
      inner.size = ChunkSizeAt(head);
      if (inner.End() > end || inner.id == kIndxId || (n == 0 && inner.id != kStrhId)) return;
      if (n == 0) {
        inner.body = BodyKind::StreamHeader;
        stream.strh = junk;
        stream.strhNode = inner;
        stream.strhAt = static_cast<uint32_t>(inner.BodyStart() - holder.BodyStart());
      } else if (n == 1 && inner.id == kStrfId) {
        format = inner;
      }
      at = inner.PaddedEnd();
    }
    Add(stream, format);
  }

  void Add(MendStream& stream, const ChunkNode& strf) {
    uint64_t type = 0, handler = 0, compression = 0, sampleSize = 0;
    if (stream.strh != kNoNode) {
      ReadNodeField(input_, stream.strhNode, StreamHeaderField::fccType, type);
      ReadNodeField(input_, stream.strhNode, StreamHeaderField::fccHandler, handler);
      ReadNodeField(input_, stream.strhNode, StreamHeaderField::dwSampleSize, sampleSize);
    }
    stream.type = static_cast<uint32_t>(type);
    stream.sampleSize = static_cast<uint32_t>(sampleSize);
    // Without a video format, the handler alone names the codec.
    const ChunkNode format = AsFormat(strf, stream.type);
    if (strf.id != kStrfId || format.body != BodyKind::VideoFormat ||
        !ReadNodeField(input_, format, BitmapInfoField::biCompression, compression))
      compression = handler;
    stream.rule = KeyFrameRuleOf(stream.type, static_cast<uint32_t>(handler),
                                 static_cast<uint32_t>(compression));
    streams_.push_back(stream);
  }

  const MendInput& input_;
  const ChunkTree& tree_;
  std::vector<MendStream> streams_;
};

}  // namespace

std::vector<MendStream> FindStreams(const MendInput& input, uint32_t hdrl) {
  return StreamFinder(input).Find(hdrl);
}

namespace {

bool IsVideoCode(uint32_t chunkId) {
  return IsVideoFrameId(chunkId) || (IdChar(chunkId, 2) == 'p' && IdChar(chunkId, 3) == 'c');
}

}  // namespace

bool DescribesChunk(const MendStream& stream, uint32_t chunkId) {
  if (stream.strh == kNoNode) return false;
  const BodyKind format = StreamFormatOf(stream.type);
  if (IsVideoCode(chunkId)) return format != BodyKind::AudioFormat;
  if (IsAudioDataId(chunkId)) return format != BodyKind::VideoFormat;
  return true;
}

bool HasCodeOfItsStream(const MendStream& stream, uint32_t chunkId) {
  switch (StreamFormatOf(stream.type)) {
    case BodyKind::VideoFormat:
      return IsVideoCode(chunkId);
    case BodyKind::AudioFormat:
      return IsAudioDataId(chunkId);
    default:
      return true;
  }
}

std::string RestoredListMessage(const ChunkTree& tree, const MendStream& stream, size_t number) {
  const std::string of = " of stream " + std::to_string(number);
  if (stream.list == StreamList::Renamed)
    return ChunkLabel(tree[stream.holder]) + " of " +
           Count(tree[stream.holder].size, "byte", "bytes") + " holds the stream list" + of +
           " and is written as LIST 'strl' again";
  if (stream.list == StreamList::Bare)
    return "the stream headers" + of +
           " are written in a LIST 'strl' again: its list header "
           "was lost";
  return {};
}

}  // namespace brisquen
