#include "tree/HdrlStreams.h"

#include "decoders/AviRecords.h"
#include "decoders/ChunkCatalogue.h"
#include "decoders/ChunkIds.h"
#include "tree/ChunkBodies.h"
#include "tree/ListTypes.h"

namespace brisquen {

namespace {

// The most chunks read inside a JUNK that may be a renamed stream list: real ones hold four
// or five (strh, strf, a reserved JUNK, strn, vprp).
constexpr int kMostRenamedChunks = 16;

class StreamFinder {
 public:
  StreamFinder(const ChunkTree& tree, SizedFile& file) : tree_(tree), file_(file), bodies_(file) {}

  std::vector<HdrlStream> Find(uint32_t hdrl) {
    const uint32_t count = tree_.ChildCount(hdrl);
    for (uint32_t row = 0; row < count; ++row) {
      const uint32_t child = tree_.ChildAt(hdrl, row);
      const ChunkNode& node = tree_[child];
      if (IsListOfType(tree_, child, kStrlType)) {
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
  void Take(HdrlStream& stream, uint32_t index) {
    const ChunkNode& node = tree_[index];
    if (node.body == BodyKind::StreamHeader && stream.strh == kNoNode) {
      stream.strh = index;
      stream.strhNode = node;
    } else if (node.id == kStrfId && stream.strh != kNoNode && stream.strf == kNoNode) {
      stream.strf = index;
    } else if (node.badSize) {
      // Cut, or left out of a copy: no room for anything.
    } else if (node.id == kIndxId && stream.indx == kNoNode) {
      stream.indx = index;
    } else if (node.id == kJunkId && stream.junk == kNoNode && stream.strf != kNoNode) {
      // The room a writer reserved for the super index.
      stream.junk = index;
    }
  }

  void FromList(uint32_t strl) {
    HdrlStream stream;
    stream.holder = strl;
    for (uint32_t row = 0; row < tree_.ChildCount(strl); ++row)
      Take(stream, tree_.ChildAt(strl, row));
    Add(stream, stream.strf != kNoNode ? tree_[stream.strf] : ChunkNode{});
  }

  // A strh in hdrl itself and the chunks after it up to the next list or stream header: what
  // a stream list holds once its header is zeroed. Returns how many chunks it took.
  uint32_t FromBareChunks(uint32_t hdrl, uint32_t first) {
    HdrlStream stream;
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
  // whose id was overwritten. An old index inside it is not sought out: a copy of such a list
  // keeps its bytes as they are.
  void FromRenamedList(uint32_t junk) {
    const ChunkNode& holder = tree_[junk];
    const uint64_t end = holder.End();
    unsigned char head[kListHeaderSize];
    // A JUNK whose own size cannot be right is cut to its list, not read as one.
    if (holder.badSize || end > file_.Size() || holder.size < kListTypeSize + kChunkHeaderSize ||
        !file_.ReadAt(holder.offset, head, sizeof head) || ListTypeAt(head) != kStrlType)
      return;
    HdrlStream stream;
    stream.list = StreamList::Renamed;
    stream.holder = junk;
    ChunkNode format;
    uint64_t at = holder.BodyStart() + kListTypeSize;
    for (int n = 0; at < end; ++n) {
      if (n == kMostRenamedChunks || end - at < kChunkHeaderSize ||
          !file_.ReadAt(at, head, kChunkHeaderSize))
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

  template <FieldHandle Handle>
  uint32_t Field(const ChunkNode& node, Handle handle) {
    return static_cast<uint32_t>(FieldValue(bodies_.Fields(node), handle).value_or(0));
  }

  void Add(HdrlStream& stream, const ChunkNode& strf) {
    if (stream.strh != kNoNode) {
      stream.type = Field(stream.strhNode, StreamHeaderField::fccType);
      stream.handler = Field(stream.strhNode, StreamHeaderField::fccHandler);
      stream.sampleSize = Field(stream.strhNode, StreamHeaderField::dwSampleSize);
    }
    // A strf read outside its list was read without knowing its stream.
    stream.format = strf;
    stream.format.body = StreamFormatOf(stream.type);
    streams_.push_back(stream);
  }

  const ChunkTree& tree_;
  SizedFile& file_;
  ChunkBodies bodies_;
  std::vector<HdrlStream> streams_;
};

}  // namespace

std::vector<HdrlStream> ReadHdrlStreams(const ChunkTree& tree, SizedFile& file, uint32_t hdrl) {
  if (hdrl == kNoNode) return {};
  return StreamFinder(tree, file).Find(hdrl);
}

uint32_t FirstHdrl(const ChunkTree& tree) {
  for (uint32_t i = 0; i < tree.Size(); ++i)
    if (IsListOfType(tree, i, kHdrlType)) return i;
  return kNoNode;
}

}  // namespace brisquen
