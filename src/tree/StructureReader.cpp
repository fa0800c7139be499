#include "tree/StructureReader.h"

#include <algorithm>

#include "decoders/ChunkCatalogue.h"
#include "decoders/ChunkIds.h"
#include "tree/WriterHabits.h"

namespace brisquen {

namespace {

constexpr size_t kResyncBlock = 16 * 1024;
// Bytes inserted are blocks of a disk, a cluster or a few: the chunks after them are sought no
// further away.
constexpr uint64_t kMostInserted = 1024 * 1024;
// The listener hears of new nodes at most this often, and the clock is read once per this
// many steps.
constexpr auto kReportInterval = std::chrono::milliseconds(30);
constexpr unsigned kStepsPerClock = 256;

bool IsContainer(uint32_t id) {
  return id == kRiffId || id == kListId;
}

// What a movi list holds: the streams' data chunks, their standard indexes, 'rec ' lists, JUNK,
// and after the frames of an unfinished recording its idx1 and the next form. Any other id in
// movi is bytes of a frame or of another file that happen to be letters.
bool MoviMayHold(uint32_t id) {
  return IsStreamDataId(id) || IsStandardIndexId(id) || id == kJunkId || id == kIdx1Id ||
         IsContainer(id);
}

}  // namespace

StructureReader::StructureReader(SizedFile& file, ChunkTree& tree, const ReadOptions& options)
    : file_(file), tree_(tree), options_(options) {}

bool StructureReader::Stopped() const {
  return options_.stop != nullptr && options_.stop->load(std::memory_order_relaxed);
}

ReadEnd StructureReader::Read() {
  lastReport_ = std::chrono::steady_clock::now();
  open_.push_back({kNoNode, file_.Size()});
  for (;;) {
    if (file_.Failed()) {
      failedAt_ = position_;
      Report(true);
      return ReadEnd::ReadFailed;
    }
    if (Stopped()) {
      Report(true);
      return ReadEnd::Stopped;
    }
    const uint64_t limit = std::min(open_.back().end, file_.Size());
    // No room for a header: the list ends here (what lies between is for the checks).
    if (position_ > limit || limit - position_ < kChunkHeaderSize) {
      if (const uint64_t moved = ChunksToTheEnd(); moved != 0) {
        // Bytes were lost inside the chunk that now runs past the end of the file: the chunks
        // after it lie inside it, up to the end.
        tree_.MarkBadSize(tree_.Size() - 1);
        padPending_ = false;
        position_ = moved;
        continue;
      }
      if (open_.size() == 1) break;
      if (const uint64_t after = InsertedAtListEnd(); after != 0) {
        // Bytes were inserted inside the list's last chunk, whose end moved past the list's:
        // the lists that hold them run on to where the chunks go on.
        GrowOpenLists(after - open_.back().end);
        continue;
      }
      CloseList();
      continue;
    }
    if (padPending_) {
      padPending_ = false;
      position_ = AfterPadByte(position_, open_.back(), limit);
      continue;
    }
    Header header;
    if (!ReadHeader(position_, header)) {
      // A failed read ends the reading at the loop's top; a header the file no longer holds
      // ends the list.
      if (!file_.Failed()) position_ = limit;
      continue;
    }
    if (header.id == kRiffId && InsideUnfinishedForm()) {
      // The form that never got its size ends where the next one begins.
      open_.resize(1);
      padPending_ = false;
      continue;
    }
    if (MoviInsideHeaderList(position_, header)) {
      // Only a form holds movi: the lists around it have sizes that reach too far.
      while (open_.size() > 1 && tree_[open_.back().node].id != kRiffId) {
        tree_.MarkBadSize(open_.back().node);
        open_.pop_back();
      }
      continue;
    }
    if (Plausible(position_, header, open_.back())) {
      Accept(position_, header);
    } else if (PrivateBytes(position_, open_.back())) {
      position_ = limit;
    } else if (const uint64_t second = FormInLastOnesBody(open_.back()); second != 0) {
      // The chunk ends where the second file begins, not where its size says.
      tree_.MarkBadSize(tree_.Size() - 1);
      open_.resize(1);
      padPending_ = false;
      position_ = second;
    } else if (IsPrintableId(header.id) && open_.back().node != kNoNode &&
               (!InMovi(open_.back()) || MoviMayHold(header.id))) {
      AcceptBadSize(position_, header, limit);
    } else if (const uint64_t next = ChunkInLastOnesEnd(open_.back()); next != 0) {
      const uint64_t first = FirstMovedChunk(position_, next);
      tree_.MarkBadSize(tree_.Size() - 1);
      padPending_ = false;
      position_ = first;
    } else {
      const uint64_t stretch = position_;
      position_ = Resync(position_ + 1, open_.back(), limit);
      if (LastOneBeingWritten(stretch, position_, open_.back())) {
        tree_.MarkUnfilled(tree_.Size() - 1);
      } else if (const uint64_t moved = ChunkInLastOnesBody(stretch, position_, open_.back());
                 moved != 0) {
        // Bytes were lost inside the chunk before: the chunks after it begin inside what its
        // size still claims.
        const uint64_t first = FirstMovedChunk(stretch, moved);
        tree_.MarkBadSize(tree_.Size() - 1);
        padPending_ = false;
        position_ = first;
      } else if (const uint64_t after = InsertedStretchEnd(stretch, position_, limit); after != 0) {
        // Bytes were inserted here: the lists that hold them run on past their sizes by as
        // many bytes.
        GrowOpenLists(after - stretch);
        padPending_ = false;
        position_ = after;
      }
    }
    Covered(position_);
  }
  Covered(file_.Size());
  Report(true);
  return ReadEnd::Finished;
}

bool StructureReader::ReadHeader(uint64_t at, Header& header) {
  unsigned char bytes[kChunkHeaderSize];
  if (!file_.ReadAt(at, bytes, sizeof bytes)) return false;
  header.id = ChunkIdAt(bytes);
  header.size = ChunkSizeAt(bytes);
  return true;
}

bool StructureReader::IdAt(uint64_t at, uint32_t& id) {
  unsigned char bytes[4];
  if (at > file_.Size() || file_.Size() - at < 4 || !file_.ReadAt(at, bytes, 4)) return false;
  id = ChunkIdAt(bytes);
  return true;
}

bool StructureReader::ChunkFollows(uint64_t end, bool odd, bool inMovi) {
  const uint64_t next = end + (odd ? 1 : 0);
  if (next >= file_.Size()) return true;
  const auto fits = [&](uint32_t id) { return IsPrintableId(id) && (!inMovi || MoviMayHold(id)); };
  uint32_t id = 0;
  if (FollowingIdAt(next, id) && fits(id)) return true;
  return odd && FollowingIdAt(end, id) && fits(id);
}

bool StructureReader::InMovi(const OpenList& holder) const {
  return holder.node != kNoNode && tree_[holder.node].id == kListId &&
         (tree_[holder.node].type == kMoviType || tree_[holder.node].type == kRecType);
}

bool StructureReader::FollowingIdAt(uint64_t at, uint32_t& id) {
  // A search over garbage asks this of every byte that could begin a chunk; a read each would
  // cost a call to the system a byte. What the search holds in memory, or what lies in a hole
  // of the file (zeros, never an id), is answered without one.
  if (at >= blockStart_ && at - blockStart_ + 4 <= blockLength_) {
    id = ChunkIdAt(block_.data() + (at - blockStart_));
    return true;
  }
  if (file_.KnownZeros(at, 4)) {
    id = 0;
    return true;
  }
  return IdAt(at, id);
}

bool StructureReader::Unfilled(uint64_t at, const Header& header, const OpenList& holder) {
  // Asked of every chunk: only a form or a list can be unfilled, and the others are turned
  // away before their type is read.
  const bool form = header.id == kRiffId && holder.node == kNoNode;
  if (!form && header.id != kListId) return false;
  uint32_t type = 0;
  if (!IdAt(at + kListTypeAt, type) || !IsPrintableId(type)) return false;
  const bool movi = header.id == kListId && type == kMoviType;
  if (!form && !movi) return false;
  if (IsPlaceholderSize(header.size)) return true;
  const uint64_t end = at + kChunkHeaderSize + header.size;
  const uint64_t limit = std::min(holder.end, file_.Size());
  // A movi that runs past the end of a form never finished: a size its writer put there to
  // be corrected when it stops.
  if (movi && holder.unfilled && end > file_.Size()) return true;
  if (header.size < 4 || end >= limit) return false;
  // A form whose size ends inside the header of the movi it begins with: the writer wrote
  // the form's header before the list's.
  uint32_t inner = 0, innerType = 0;
  if (form && IdAt(at + kListHeaderSize, inner) && inner == kListId &&
      IdAt(at + kListHeaderSize + kListTypeAt, innerType) && innerType == kMoviType &&
      end <= at + 24)
    return true;
  // A size that ends where frames of the streams go on: the size of what was written when the
  // header was, never brought up to date.
  uint32_t next = 0;
  const uint64_t after = end + (header.size & 1u);
  if (after + kChunkHeaderSize > limit || !IdAt(after, next)) return false;
  // Of a stream the headers declare: bytes of a frame that moved there may spell another.
  const int stream = StreamOfDataChunk(next);
  if ((stream < 0 || (streamLists_ != 0 && static_cast<uint32_t>(stream) >= streamLists_)) &&
      !IsStandardIndexId(next))
    return false;
  // And a chunk that another follows, or that the file ends inside: an entry of an idx1 that
  // moved there begins with an id too.
  Header chunk;
  if (!ReadHeader(after, chunk)) return false;
  const uint64_t chunkEnd = after + kChunkHeaderSize + chunk.size;
  return chunkEnd >= file_.Size() || ChunkFollows(chunkEnd, (chunk.size & 1u) != 0, true);
}

bool StructureReader::InsideUnfinishedForm() const {
  return open_.size() >= 2 && open_[1].unfilled;
}

bool StructureReader::PrivateBytes(uint64_t at, const OpenList& holder) const {
  if (holder.node == kNoNode) return false;
  const ChunkNode& list = tree_[holder.node];
  return list.id == kListId && at == list.BodyStart() + 4 && MayHoldPrivateBytes(list.type);
}

bool StructureReader::UnprintableIdFits(uint64_t at, const Header& header, const OpenList& holder) {
  // Only among items (INFO, a writer's own list): in the lists of the file's structure the
  // bytes are more likely a damaged header.
  if (holder.node == kNoNode || header.size == 0) return false;
  const ChunkNode& list = tree_[holder.node];
  if (list.id != kListId || (list.type != kInfoType && !MayHoldPrivateBytes(list.type)))
    return false;
  const uint64_t end = at + kChunkHeaderSize + header.size;
  const uint64_t listEnd = std::min(holder.end, file_.Size());
  if (end > listEnd) return false;
  const uint64_t next = end + (header.size & 1);
  if (end == listEnd || next == listEnd) return true;
  // Fewer than a header's bytes left in the file: nothing follows that could vouch for it.
  if (next > file_.Size() || file_.Size() - next < kChunkHeaderSize) return false;
  Header after;
  return ReadHeader(next, after) && IsPrintableId(after.id) && Plausible(next, after, holder);
}

bool StructureReader::Plausible(uint64_t at, const Header& header, const OpenList& holder) {
  if (!IsPrintableId(header.id)) return UnprintableIdFits(at, header, holder);
  if (Unfilled(at, header, holder)) return true;
  if (InMovi(holder) && !MoviMayHold(header.id)) return false;
  const uint64_t end = at + kChunkHeaderSize + header.size;
  // At the top level a form may be cut short or unfinished; another chunk must fit the file.
  if (holder.node == kNoNode) return end <= file_.Size() || IsContainer(header.id);
  if (end <= holder.end) return true;
  // The chunk passes the list that holds it. Past the end of the file too, it is taken only
  // where the list also runs past it or was never given its size: a cut file, or an
  // unfinished one whose last chunk the writer did not finish. Inside the file, only where
  // another chunk begins right after it: a list that counts a few bytes too few, not a size
  // damaged into a large number.
  if (end > file_.Size()) return holder.end > file_.Size() || holder.unfilled;
  // Where the chunks a form holds after movi (its idx1) begin at movi's own end, it is the
  // chunk's size that is damaged, not the list's.
  uint32_t after = 0;
  if (InMovi(holder) && IdAt(holder.end, after) &&
      (after == kIdx1Id || after == kJunkId || IsContainer(after)))
    return false;
  return ChunkFollows(end, (header.size & 1) != 0, InMovi(holder));
}

uint64_t StructureReader::AfterPadByte(uint64_t end, const OpenList& holder, uint64_t limit) {
  Header header;
  if (limit - end >= 9 && ReadHeader(end + 1, header) && Plausible(end + 1, header, holder))
    return end + 1;
  if (ReadHeader(end, header) && Plausible(end, header, holder)) return end;
  return end + 1;
}

bool StructureReader::ResyncCandidate(uint64_t at, const unsigned char* bytes,
                                      const OpenList& holder) {
  const uint32_t id = ChunkIdAt(bytes);
  if (!IsPrintableId(id)) return false;
  // Bytes that happen to spell four letters are common in frames; a chunk found by searching
  // must also be followed by one (or end where its list or the file ends). At the top level
  // only forms and lists count, with a printable type.
  if (holder.node == kNoNode) return IsContainer(id) && IsPrintableId(ListTypeAt(bytes));
  const bool inMovi = InMovi(holder);
  if (inMovi && !MoviMayHold(id)) return false;
  const uint32_t size = ChunkSizeAt(bytes);
  const uint64_t end = at + kChunkHeaderSize + size;
  if (end > holder.end) return false;
  const bool odd = (size & 1) != 0;
  if (end + (odd ? 1 : 0) >= std::min(holder.end, file_.Size())) return true;
  return ChunkFollows(end, odd, inMovi);
}

uint64_t StructureReader::Resync(uint64_t from, const OpenList& holder, uint64_t limit) {
  // The top level also reads the form type after the header.
  const uint64_t need = holder.node == kNoNode ? 12 : 8;
  if (block_.empty()) block_.resize(kResyncBlock + kListHeaderSize);
  uint64_t at = from;
  while (at <= limit && limit - at >= need) {
    if (Stopped()) {
      blockLength_ = 0;
      return at;
    }
    const size_t length =
        static_cast<size_t>(std::min<uint64_t>(kResyncBlock + need - 1, limit - at));
    blockLength_ = 0;
    // A hole reads as zeros, and no chunk begins with a zero byte: it is stepped over unread.
    if (const uint64_t zerosEnd = file_.ZerosEnd(at); zerosEnd > at) {
      at = std::min(zerosEnd, limit);
      Covered(at);
      Report(false);
      continue;
    }
    if (!file_.ReadAt(at, block_.data(), length)) return at;
    blockStart_ = at;
    blockLength_ = length;
    const size_t starts = length - need + 1;
    for (size_t i = 0; i < starts; ++i) {
      // Most bytes of a frame are no letter: one comparison turns them away.
      if (block_[i] < 0x20 || block_[i] > 0x7E) continue;
      if (ResyncCandidate(at + i, block_.data() + i, holder)) {
        blockLength_ = 0;
        return at + i;
      }
    }
    at += starts;
    Covered(at);
    Report(false);
  }
  blockLength_ = 0;
  return limit;
}

BodyKind StructureReader::BodyOf(uint64_t at, const Header& header, OpenList& holder) {
  if (header.id == kStrfId) return StreamFormatOf(holder.streamType);
  if (header.id == kStrhId) {
    // The stream's type chooses how its format chunk is decoded.
    uint32_t type = 0;
    if (header.size >= 4) IdAt(at + kListTypeAt, type);
    holder.streamType = type;
  }
  if (const BodyKind known = BodyKindById(header.id); known != BodyKind::Plain) return known;
  if (holder.node != kNoNode && tree_[holder.node].type == kInfoType) return BodyKind::Text;
  return BodyKind::Plain;
}

void StructureReader::Accept(uint64_t at, const Header& header) {
  OpenList& holder = open_.back();
  uint32_t type = 0;
  const bool unfilled = Unfilled(at, header, holder);
  // A list too short for its type, or cut off before it, is a chunk like any other.
  if (IsContainer(header.id) && (header.size >= 4 || unfilled) && IdAt(at + kListTypeAt, type)) {
    // A size never filled in says nothing: the list holds what its holder holds after it.
    const uint64_t end = unfilled ? holder.end : at + kChunkHeaderSize + header.size;
    const uint32_t node =
        tree_.Append(at, header.size, header.id, type, holder.node, BodyKind::List);
    if (unfilled) tree_.MarkUnfilled(node);
    if (header.id == kListId && type == kStrlType) ++streamLists_;
    open_.push_back({node, end, 0, unfilled});
    position_ = at + kListHeaderSize;
    padPending_ = false;
  } else {
    const BodyKind body = BodyOf(at, header, holder);
    tree_.Append(at, header.size, header.id, 0, holder.node, body);
    position_ = at + kChunkHeaderSize + header.size;
    padPending_ = (header.size & 1) != 0;
  }
  Report(false);
}

uint64_t StructureReader::ChunkInLastOnesEnd(const OpenList& holder) {
  if (holder.node == kNoNode || tree_.Size() == 0) return 0;
  const uint32_t last = tree_.Size() - 1;
  const ChunkNode& node = tree_[last];
  if (node.parent != holder.node || node.IsList() || node.badSize ||
      (node.End() != position_ && node.PaddedEnd() != position_))
    return 0;
  // A size a few bytes too large ends inside the header of the chunk after it, or just past
  // it (a flip of one of the size's low four bits): that chunk begins in the last bytes the
  // size gave.
  constexpr uint64_t kFewBytes = 2 * kChunkHeaderSize - 1;
  unsigned char bytes[kFewBytes + kListHeaderSize];
  const uint64_t from = std::max(node.BodyStart(), position_ - kFewBytes);
  const size_t length = static_cast<size_t>(std::min<uint64_t>(
      sizeof bytes, std::min(holder.end, file_.Size()) - std::min(from, file_.Size())));
  if (length < kChunkHeaderSize || !file_.ReadAt(from, bytes, length)) return 0;
  for (uint64_t at = from; at < position_ && at + kChunkHeaderSize <= from + length; ++at)
    if (ResyncCandidate(at, bytes + (at - from), holder)) return at;
  return 0;
}

uint64_t StructureReader::FormInLastOnesBody(const OpenList& holder) {
  // Only data chunks are searched, and no more than their last 16 MiB: a search after a
  // damaged size must not read the whole file again.
  constexpr uint64_t kMostSearched = 16 * 1024 * 1024;
  if (holder.node == kNoNode || open_.size() < 2 || tree_.Size() == 0) return 0;
  const ChunkNode& node = tree_[tree_.Size() - 1];
  if (node.parent != holder.node || node.IsList() || node.badSize ||
      StreamOfDataChunk(node.id) < 0 || (node.End() != position_ && node.PaddedEnd() != position_))
    return 0;
  if (block_.empty()) block_.resize(kResyncBlock + kListHeaderSize);
  const uint64_t end = std::min(node.End(), file_.Size());
  uint64_t at = std::max(node.BodyStart(), end > kMostSearched ? end - kMostSearched : 0);
  while (end > at && end - at >= 12) {
    const size_t length = static_cast<size_t>(std::min<uint64_t>(kResyncBlock + 11, end - at));
    if (!file_.ReadAt(at, block_.data(), length)) return 0;
    for (size_t i = 0; i + kListHeaderSize <= length; ++i)
      if (ChunkIdAt(block_.data() + i) == kRiffId && ListTypeAt(block_.data() + i) == kAviForm)
        return at + i;
    at += length - 11;
  }
  return 0;
}

bool StructureReader::MoviInsideHeaderList(uint64_t at, const Header& header) {
  if (header.id != kListId || open_.size() < 3) return false;
  const ChunkNode& holder = tree_[open_.back().node];
  uint32_t type = 0;
  return holder.id == kListId && holder.type != kMoviType && holder.type != kRecType &&
         tree_[open_[1].node].id == kRiffId && IdAt(at + kListTypeAt, type) && type == kMoviType;
}

uint64_t StructureReader::ChunksToTheEnd() {
  if (position_ <= file_.Size() || open_.size() < 2 || tree_.Size() == 0) return 0;
  const ChunkNode& node = tree_[tree_.Size() - 1];
  if (node.End() != position_ && node.PaddedEnd() != position_) return 0;
  const uint64_t last = ChunkInLastOnesBody(node.End(), file_.Size(), open_.back());
  return last == 0 ? 0 : FirstMovedChunk(node.End(), last);
}

uint64_t StructureReader::FirstMovedChunk(uint64_t stretch, uint64_t found) {
  for (uint64_t earlier = found; earlier != 0;
       earlier = ChunkInLastOnesBody(stretch, found, open_.back()))
    found = earlier;
  return found;
}

bool StructureReader::LastOneBeingWritten(uint64_t stretch, uint64_t found,
                                          const OpenList& holder) const {
  if (!holder.unfilled || found < file_.Size() || tree_.Size() == 0) return false;
  const ChunkNode& node = tree_[tree_.Size() - 1];
  return node.parent == holder.node && !node.IsList() && node.size == 0 &&
         StreamOfDataChunk(node.id) >= 0 && node.End() == stretch;
}

uint64_t StructureReader::ChunkInLastOnesBody(uint64_t stretch, uint64_t found,
                                              const OpenList& holder) {
  // No more than the last 16 MiB of a frame are searched, as after a joined file.
  constexpr uint64_t kMostSearched = 16 * 1024 * 1024;
  if (holder.node == kNoNode || tree_.Size() == 0 || found > std::min(holder.end, file_.Size()))
    return 0;
  const ChunkNode& node = tree_[tree_.Size() - 1];
  if (node.parent != holder.node || node.IsList() || node.badSize ||
      StreamOfDataChunk(node.id) < 0 || (node.End() != stretch && node.PaddedEnd() != stretch))
    return 0;
  if (block_.empty()) block_.resize(kResyncBlock + kListHeaderSize);
  const uint64_t first =
      std::max(node.BodyStart() + 1, node.End() > kMostSearched ? node.End() - kMostSearched : 0);
  // From the chunk's end backwards: the header nearest its end whose chunk ends where the
  // reading found the next one is the chunk whose start the lost bytes moved.
  uint64_t to = std::min(node.End(), found) - std::min<uint64_t>(8, node.End());
  while (to > first) {
    const uint64_t from = std::max(first, to > kResyncBlock ? to - kResyncBlock : 0);
    const auto length = static_cast<size_t>(to - from + kChunkHeaderSize);
    if (!file_.ReadAt(from, block_.data(), length)) return 0;
    for (uint64_t at = to; at-- > from;) {
      const unsigned char* bytes = block_.data() + (at - from);
      const uint32_t id = ChunkIdAt(bytes);
      if (!MoviMayHold(id) || IsContainer(id)) continue;
      const uint32_t size = ChunkSizeAt(bytes);
      const uint64_t end = at + kChunkHeaderSize + size;
      if (end == found || end + (size & 1u) == found) return at;
    }
    to = from;
  }
  return 0;
}

bool StructureReader::ChunksReach(uint64_t from, uint64_t to, bool inMovi) {
  if (to > file_.Size()) return false;
  const auto fits = [&](uint32_t id) {
    return inMovi ? MoviMayHold(id) && !IsContainer(id) && id != kIdx1Id : IsPrintableId(id);
  };
  uint64_t at = from;
  while (at < to) {
    if (insertedSearchSteps_ == 0) return false;
    --insertedSearchSteps_;
    Header header;
    if (to - at < kChunkHeaderSize || !ReadHeader(at, header) || !fits(header.id)) return false;
    const uint64_t end = at + kChunkHeaderSize + header.size;
    uint32_t id = 0;
    // A writer that leaves out pad bytes puts the next header right after an odd size.
    const bool unpadded =
        (header.size & 1u) != 0 && end + 1 != to && end < to && FollowingIdAt(end, id) && fits(id);
    at = end + ((header.size & 1u) != 0 && !unpadded ? 1 : 0);
  }
  return at == to;
}

uint64_t StructureReader::ChunksAfterInserted(uint64_t stretch, uint64_t end, bool inMovi) {
  if (block_.empty()) block_.resize(kResyncBlock + kListHeaderSize);
  const uint64_t last = std::min(file_.Size(), stretch + kMostInserted);
  uint64_t at = stretch + 1;
  while (at + kChunkHeaderSize <= last) {
    const auto length =
        static_cast<size_t>(std::min<uint64_t>(kResyncBlock + kChunkHeaderSize - 1, last - at));
    if (!file_.ReadAt(at, block_.data(), length)) return 0;
    for (size_t i = 0; i + kChunkHeaderSize <= length; ++i) {
      if (insertedSearchSteps_ == 0) return 0;
      --insertedSearchSteps_;
      if (IsPrintableId(ChunkIdAt(block_.data() + i)) &&
          ChunksReach(at + i, end + (at + i - stretch), inMovi))
        return at + i;
    }
    at += length - kChunkHeaderSize + 1;
  }
  return 0;
}

uint64_t StructureReader::InsertedStretchEnd(uint64_t stretch, uint64_t found, uint64_t limit) {
  const OpenList& holder = open_.back();
  if (!InMovi(holder) || holder.unfilled || holder.grown || holder.end > file_.Size()) return 0;
  if (found < limit) return ChunksReach(found, holder.end + (found - stretch), true) ? found : 0;
  // No chunk that ends inside the list begins in the rest of it: the first chunk after the
  // inserted bytes runs past its end, or lies past it.
  return ChunksAfterInserted(stretch, holder.end, true);
}

uint64_t StructureReader::InsertedAtListEnd() {
  const OpenList& list = open_.back();
  const OpenList& holder = open_[open_.size() - 2];
  const uint64_t end = list.end;
  // The reading is at the list's end, or at the pad byte of its last chunk before it.
  const bool atEnd = position_ == end || (padPending_ && position_ + 1 == end);
  if (!atEnd || !InMovi(list) || list.unfilled || list.grown || holder.node == kNoNode ||
      holder.unfilled || holder.end > file_.Size() || end + kChunkHeaderSize > holder.end)
    return 0;
  // What follows the list in its holder is a chunk as it stands: nothing was inserted.
  Header header;
  if (!ReadHeader(end, header) || Plausible(end, header, holder)) return 0;
  return ChunksAfterInserted(end, holder.end, false);
}

void StructureReader::GrowOpenLists(uint64_t by) {
  for (size_t i = 1; i < open_.size(); ++i) {
    if (open_[i].unfilled) continue;
    open_[i].end += by;
    open_[i].grown = true;
    tree_.MarkBadSize(open_[i].node);
  }
}

void StructureReader::AcceptBadSize(uint64_t at, const Header& header, uint64_t limit) {
  OpenList& holder = open_.back();
  const BodyKind body = IsContainer(header.id) ? BodyKind::Plain : BodyOf(at, header, holder);
  tree_.MarkBadSize(tree_.Append(at, header.size, header.id, 0, holder.node, body));
  padPending_ = false;
  position_ = Resync(at + kChunkHeaderSize, holder, limit);
  Report(false);
}

void StructureReader::CloseList() {
  const OpenList closed = open_.back();
  open_.pop_back();
  const ChunkNode& list = tree_[closed.node];
  // A chunk inside that reached past the list's end (taken because another chunk follows it)
  // decides where the reading goes on; otherwise the list's own end and pad byte do.
  if (position_ <= closed.end) {
    padPending_ = (list.size & 1) != 0 || (position_ == closed.end && padPending_);
    position_ = closed.end;
  }
}

void StructureReader::Covered(uint64_t position) {
  covered_ = std::max(covered_, std::min(position, file_.Size()));
}

void StructureReader::Report(bool now) {
  if (options_.listener == nullptr) return;
  if (!now) {
    if (++stepsSinceClock_ < kStepsPerClock) return;
    stepsSinceClock_ = 0;
    if (std::chrono::steady_clock::now() - lastReport_ < kReportInterval) return;
  }
  options_.listener->NodesRead(tree_, reported_, {covered_, file_.Size()});
  reported_ = tree_.Size();
  lastReport_ = std::chrono::steady_clock::now();
}

}  // namespace brisquen
