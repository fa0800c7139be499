// The rules about index tables: every entry of an idx1 and of an OpenDML index must point at a
// chunk of the id and size it gives.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "checks/CheckRules.h"
#include "decoders/AviRecords.h"
#include "decoders/ChunkIds.h"
#include "decoders/TextBytes.h"
#include "tree/HdrlStreams.h"
#include "tree/Idx1Base.h"
#include "tree/IndexMatch.h"
#include "tree/WriterHabits.h"

namespace brisquen {

namespace {

// Calls visit(index, entry) for every entry of the table; false when the checks were stopped.
template <typename Visit>
bool ForEachEntry(Checking& checking, const IndexTable& table, Visit&& visit) {
  return checking.bodies.ForEachEntry(
      table, [&] { return !checking.Stopped(); }, std::forward<Visit>(visit));
}

// The list that an idx1 indexes: the 'movi' list beside it, looked for among its nearest
// siblings (JUNK or INFO may stand between), before it first.
std::optional<uint32_t> MoviOf(const ChunkTree& tree, uint32_t idx1) {
  constexpr uint32_t kNearest = 16;
  const ChunkNode& node = tree[idx1];
  const auto isMovi = [&](uint32_t index) { return index != kNoNode && IsMoviList(tree, index); };
  for (uint32_t step = 1; step <= kNearest; ++step) {
    if (step <= node.row && isMovi(tree.ChildAt(node.parent, node.row - step)))
      return tree.ChildAt(node.parent, node.row - step);
    if (isMovi(tree.ChildAt(node.parent, node.row + step)))
      return tree.ChildAt(node.parent, node.row + step);
  }
  return std::nullopt;
}

// The bytes that form no chunk where an entry points, named by the chunk before them; kNoNode
// when the entry points at a chunk's header or into its body.
uint32_t GapAt(IndexMatch& match, uint64_t target) {
  const uint32_t before = match.FindAtOrBefore(target);
  if (before == kNoNode) return kNoNode;
  const ChunkNode& node = match.Tree()[before];
  if (node.offset == target || node.badSize) return kNoNode;
  const uint64_t covered = node.IsList() ? node.BodyStart() + 4 : node.PaddedEnd();
  return target >= covered ? before : kNoNode;
}

// Entries one after the other that point into the same bytes that form no chunk: they lost
// their chunks to one fault, and are reported as one.
struct LostRun {
  uint32_t gap = kNoNode;
  uint64_t first = 0;
  uint64_t last = 0;
  uint64_t position = 0;
  uint64_t from = 0;
  uint64_t to = 0;
};

// How far from where an entry puts it the chunk of its id and size lies, when it lies near
// that place and the entries after it lie as far from theirs: bytes lost or added before it
// moved them, or their writer's offsets are off by a constant. Of several such chunks (sound
// chunks of one size), the one that explains the most of the next entries.
std::optional<int64_t> ShiftOf(Checking& checking, const IndexTable& table, uint64_t number,
                               const IndexEntry& entry, uint64_t base) {
  constexpr uint64_t kFarthest = 16 * 1024 * 1024;
  constexpr uint32_t kMostTried = 64;
  const ChunkTree& tree = checking.tree;
  const auto ckid = static_cast<uint32_t>(entry[Idx1EntryField::ckid]);
  const auto length = static_cast<uint32_t>(entry[Idx1EntryField::dwChunkLength]);
  if ((static_cast<uint32_t>(entry[Idx1EntryField::dwFlags]) & kIdx1ListFlag) != 0)
    return std::nullopt;
  std::array<IndexEntry, 4> next;
  const size_t following = checking.bodies.ReadEntries(table, number + 1, next);
  const uint64_t target = base + entry[Idx1EntryField::dwChunkOffset];
  std::optional<int64_t> best;
  size_t bestScore = 0;
  const auto consider = [&](uint32_t index) {
    const ChunkNode& chunk = tree[index];
    if (chunk.IsList() || chunk.badSize || chunk.offset == target || chunk.size != length ||
        !SameChunkId(ckid, chunk.id))
      return;
    const int64_t delta = chunk.offset > target ? static_cast<int64_t>(chunk.offset - target)
                                                : -static_cast<int64_t>(target - chunk.offset);
    size_t score = 0;
    for (size_t i = 0; i < following; ++i)
      score += Idx1EntryMatches(tree, next[i], base + static_cast<uint64_t>(delta)) ? 1 : 0;
    // Every one of the next entries must lie as far from its place: sound chunks of one size
    // repeat, and one of them lies a period away from any other.
    if (score < following) return;
    // Of those that explain as many, the nearest: the last entry has none after it to tell.
    const auto distance = [](int64_t d) { return d < 0 ? -d : d; };
    if (score > bestScore || !best || (score == bestScore && distance(delta) < distance(*best))) {
      best = delta;
      bestScore = score;
    }
  };
  const uint32_t before = tree.FindAtOrBefore(target);
  const uint32_t first = before == kNoNode ? 0 : before;
  for (uint32_t index = first, tried = 0;
       index != kNoNode && tried < kMostTried && target - tree[index].offset <= kFarthest;
       index = index == 0 ? kNoNode : index - 1, ++tried)
    if (tree[index].offset <= target) consider(index);
  for (uint32_t index = before == kNoNode ? 0 : before + 1, tried = 0;
       index < tree.Size() && tried < kMostTried && tree[index].offset - target <= kFarthest;
       ++index, ++tried)
    consider(index);
  return best;
}

// What a finding at a data chunk whose id a flipped bit damaged says, where entry `number` of
// `index` gives the chunk its true id `id`.
std::string DamagedIdText(const ChunkNode& chunk, const std::string& index, uint64_t number,
                          uint32_t id) {
  return ChunkLabel(chunk) + " of " + CountedNoun(chunk.size, "byte", "bytes") +
         " is one bit from " + IdLabel(id) + ", the id " + index + " entry " +
         std::to_string(number) +
         " gives it, which fits a stream of the file where its own fits none: a bit of its id is "
         "damaged";
}

// A chunk right after a fault of layout (a chunk of bad size, bytes that form no chunk): the
// finding at the fault names the shift.
bool AfterLayoutFault(const ChunkTree& tree, uint64_t offset) {
  const uint32_t index = tree.FindAt(offset);
  if (index == kNoNode || tree[index].parent == kNoNode) return false;
  const ChunkNode& chunk = tree[index];
  if (chunk.row == 0) return chunk.offset > tree[chunk.parent].BodyStart() + 4;
  const ChunkNode& before = tree[tree.ChildAt(chunk.parent, chunk.row - 1)];
  return before.badSize || chunk.offset > before.PaddedEnd();
}

// The movi beside an idx1, or else the movi of its form (CheckFacts.cpp).
std::optional<uint32_t> MoviOfIdx1(const Checking& checking, uint32_t idx1) {
  const std::optional<uint32_t> movi = MoviOf(checking.tree, idx1);
  return movi ? movi : MoviOfForm(checking, idx1);
}

// The key-frame flags and the other flag bits of the entries that name their chunks, stream by
// stream, and what no sound writer leaves in them: a video stream none of whose frames is a
// key frame (seeking fails), or a frame not flagged that is a JPEG picture; a stream of
// uncompressed sound whose chunks are flagged some one way and some the other (writers flag
// every such chunk or none); a stream whose chunks have AVIIF_TWOCC some and some not; bits of
// dwFlags that writers never set on such a chunk (WriterHabits.h). Each is one finding.
class EntryFlags {
 public:
  // `pcm`: which streams hold uncompressed sound, every chunk of which stands alone. An
  // encoder of compressed sound may flag a chunk of its own otherwise (one that holds no whole
  // frame).
  EntryFlags(uint32_t streams, const std::vector<bool>& pcm)
      : streams_(std::min<uint32_t>(streams, 100)), pcm_(pcm) {}

  // `chunk`: where the chunk the entry names begins.
  void Add(uint64_t number, uint64_t position, uint64_t chunk, uint32_t ckid, uint32_t flags,
           bool key) {
    const uint32_t oddBits = flags & ~Idx1FlagsWritersSet(ckid);
    if (oddBits != 0 && odd_.count++ == 0) odd_ = {1, number, position, oddBits, ckid};
    const int s = StreamOfDataChunk(ckid);
    if (s < 0 || static_cast<size_t>(s) >= streams_.size()) return;
    Stream& stream = streams_[static_cast<size_t>(s)];
    if (stream.count++ == 0) stream.ckid = ckid;
    stream.key.Add(key, stream.count, {number, position, chunk});
    stream.twoCharacterCode.Add((flags & kIdx1TwoCharacterCodeFlag) != 0, stream.count,
                                {number, position, chunk});
  }

  // `wholeStreams`: the table names every frame of its streams, as idx1 does; a standard index
  // names those of one form, which need not hold a key frame.
  void Report(Checking& checking, uint32_t index, FindingKind kind, bool wholeStreams) const {
    const ChunkTree& tree = checking.tree;
    const std::string label = ChunkLabel(tree[index]);
    const std::string name = tree[index].id == kIdx1Id ? "idx1" : label;
    if (odd_.count != 0) {
      const Odd odd = odd_;
      checking.Found(kind, Severity::Warning, odd.position, index, EntryRowPlace(),
                     [&] {
                       return name + " entry " + std::to_string(odd.number) + " flags " +
                              IdLabel(odd.ckid) + " with the bits " + HexOffset(odd.bits) +
                              " of dwFlags, which no writer sets there: the entry is damaged" +
                              (odd.count > 1
                                   ? " (" + std::to_string(odd.count) + " entries have such bits)"
                                   : "");
                     },
                     {.entry = odd.number, .found = odd.count});
    }
    for (size_t s = 0; s < streams_.size(); ++s) {
      const Stream& stream = streams_[s];
      if (stream.count == 0) continue;
      const bool video = wholeStreams && IsVideoFrameId(stream.ckid);
      const auto mixed = [&](const Split& split, bool usual, const std::string& flagged,
                             const std::string& writers) {
        const Place odd = split.Odd(stream.count, usual);
        checking.Found(kind, Severity::Warning, odd.position, index, EntryRowPlace(),
                       [&] {
                         return name + " flags " + std::to_string(split.with) + " of the " +
                                std::to_string(stream.count) + " chunks of " +
                                (IsAudioDataId(stream.ckid) ? "sound " : "") + "stream " +
                                std::to_string(s) + flagged + ": " + writers + ", and entry " +
                                std::to_string(odd.number) + " is damaged";
                       },
                       {.entry = odd.number, .expected = stream.count, .found = split.with});
      };
      if (video && stream.key.with == 0) {
        checking.Found(kind, Severity::Error, tree[index].offset, index,
                       HeaderPlace(tree[index].offset),
                       [&] {
                         return name + " flags none of the " + std::to_string(stream.count) +
                                " frames of video stream " + std::to_string(s) +
                                " as a key frame (AVIIF_KEYFRAME): players cannot seek in it";
                       },
                       {.expected = 1, .found = 0});
      } else if (IsVideoFrameId(stream.ckid) && stream.key.Mixed(stream.count) &&
                 IsJpegPicture(checking, stream.key.firstWithout.chunk)) {
        const Place plain = stream.key.firstWithout;
        checking.Found(kind, Severity::Warning, plain.position, index, EntryRowPlace(),
                       [&] {
                         return name + " entry " + std::to_string(plain.number) +
                                " does not flag its frame of video stream " + std::to_string(s) +
                                " as a key frame, but the frame is a JPEG picture, which stands "
                                "alone: the entry is damaged" +
                                (stream.count - stream.key.with > 1
                                     ? " (" + std::to_string(stream.count - stream.key.with) +
                                           " frames are not flagged)"
                                     : "");
                       },
                       {.entry = plain.number});
      } else if (IsAudioDataId(stream.ckid) && s < pcm_.size() && pcm_[s] &&
                 stream.key.Mixed(stream.count)) {
        mixed(stream.key, true, " as key frames",
              "writers flag every chunk of uncompressed sound or none");
      } else if (stream.twoCharacterCode.Mixed(stream.count)) {
        mixed(stream.twoCharacterCode, false, " with AVIIF_TWOCC",
              "a writer sets it on every chunk of a stream or on none");
      }
    }
  }

 private:
  struct Place {
    uint64_t number = 0, position = 0, chunk = 0;
  };
  // A frame whose bytes begin as a JPEG picture does (its start-of-image marker), which no
  // other picture refers to.
  static bool IsJpegPicture(Checking& checking, uint64_t chunk) {
    unsigned char bytes[3];
    return checking.bodies.File().ReadAt(chunk + kChunkHeaderSize, bytes, sizeof bytes) &&
           bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
  }
  // The entries of a stream with a flag set, and the first with it and without it.
  struct Split {
    uint64_t with = 0;
    Place firstWith, firstWithout;
    void Add(bool set, uint64_t count, Place place) {
      if ((set ? with++ : count - 1 - with) == 0) (set ? firstWith : firstWithout) = place;
    }
    bool Mixed(uint64_t count) const { return with != 0 && with != count; }
    // The fewer are the damaged; of as many, the one most writers would not leave: without the
    // flag where most set it on every chunk (`usual`), else with it.
    Place Odd(uint64_t count, bool usual) const {
      const uint64_t without = count - with;
      return with < without || (with == without && !usual) ? firstWith : firstWithout;
    }
  };
  struct Stream {
    uint32_t ckid = 0;
    uint64_t count = 0;
    Split key, twoCharacterCode;
  };
  struct Odd {
    uint64_t count = 0, number = 0, position = 0;
    uint32_t bits = 0, ckid = 0;
  } odd_;
  std::vector<Stream> streams_;
  const std::vector<bool>& pcm_;
};

// Which of the file's streams hold uncompressed sound, by the format tag of their strf.
std::vector<bool> PcmStreams(Checking& checking) {
  constexpr uint64_t kPcm = 0x1, kFloat = 0x3, kExtensible = 0xFFFE;
  const ChunkTree& tree = checking.tree;
  std::vector<bool> pcm;
  const uint32_t hdrl = FirstHdrl(tree);
  if (hdrl == kNoNode) return pcm;
  for (const HdrlStream& stream : ReadHdrlStreams(tree, checking.bodies.File(), hdrl)) {
    std::optional<uint64_t> tag;
    if (stream.strf != kNoNode && tree[stream.strf].body == BodyKind::AudioFormat)
      tag = FieldValue(checking.bodies.Fields(tree[stream.strf]), WaveFormatField::wFormatTag);
    pcm.push_back(tag && (*tag == kPcm || *tag == kFloat || *tag == kExtensible));
  }
  return pcm;
}

}  // namespace

std::optional<IndexShift> IndexShiftAt(Checking& checking, uint32_t chunk) {
  const ChunkTree& tree = checking.tree;
  const ChunkNode& node = tree[chunk];
  std::optional<IndexShift> found;
  // An entry that names the chunk where it lies: the index shows no shift there, whatever
  // entries of other chunks of its id and size (sound chunks spaced evenly) would suggest.
  bool named = false;
  for (uint32_t i = 0; i < tree.Size() && !named; ++i) {
    if (tree[i].body != BodyKind::Idx1) continue;
    const IndexTable table = checking.bodies.Entries(tree[i]);
    const uint64_t base = Idx1Base(checking, i, table);
    ForEachEntry(checking, table, [&](uint64_t number, const IndexEntry& entry) {
      const uint64_t target = base + entry[Idx1EntryField::dwChunkOffset];
      if (named || !SameChunkId(static_cast<uint32_t>(entry[Idx1EntryField::ckid]), node.id) ||
          entry[Idx1EntryField::dwChunkLength] != node.size)
        return;
      named = target == node.offset;
      if (named || found) return;
      const int64_t delta = node.offset > target ? static_cast<int64_t>(node.offset - target)
                                                 : -static_cast<int64_t>(target - node.offset);
      // The entries after it lie as far from their chunks: sound chunks of one size repeat.
      std::array<IndexEntry, 4> next;
      const size_t following = checking.bodies.ReadEntries(table, number + 1, next);
      for (size_t n = 0; n < following; ++n)
        if (!Idx1EntryMatches(tree, next[n], base + static_cast<uint64_t>(delta))) return;
      found = IndexShift{i, number, number, node.offset, delta};
    });
  }
  return named ? std::nullopt : found;
}

uint64_t Idx1Base(Checking& checking, uint32_t idx1, const IndexTable& table) {
  return Idx1Base(checking.tree, checking.bodies, table, MoviOfIdx1(checking, idx1));
}

bool IsPlaceholder(IndexMatch& match, const IndexEntry& entry, uint64_t base, uint32_t streams) {
  if ((static_cast<uint32_t>(entry[Idx1EntryField::dwFlags]) & kIdx1ListFlag) != 0) return false;
  if (!IsPlaceholderEntry(static_cast<uint32_t>(entry[Idx1EntryField::ckid]),
                          static_cast<uint32_t>(entry[Idx1EntryField::dwChunkLength]), streams))
    return false;
  // An entry of size 0 that points at a chunk of size 0 (a frame a writer dropped) is none.
  return !Idx1EntryMatches(match, entry, base);
}

namespace {

// `streams` is StreamsOfFile, worked out once for all the tables: a file of many idx1 and no
// hdrl would otherwise be searched through once for each.
void CheckIdx1(Checking& checking, uint32_t idx1, const Cut& cut, uint32_t streams,
               const std::vector<bool>& pcm) {
  const ChunkTree& tree = checking.tree;
  const IndexTable table = checking.bodies.Entries(tree[idx1]);
  const uint64_t base = Idx1Base(checking, idx1, table);
  // Without a movi, and with no entry that points at its chunk from the file's start, the
  // entries have nothing to be checked against: one finding for the table.
  if (!MoviOfIdx1(checking, idx1)) {
    if (!ConfirmedIdx1Base(tree, checking.bodies, table, std::nullopt)) {
      checking.Found(
          FindingKind::IndexEntry, Severity::Error, tree[idx1].offset, idx1, EntryRowPlace(),
          [&] {
            return std::string(
                "idx1 cannot be checked: its form has no movi list, and none of its entries points "
                "at a chunk from the file's start");
          },
          {.found = table.count});
      return;
    }
  }
  const std::string from = base != 0 ? " from 'movi' at " + HexOffset(base) : "";
  // The findings of the entries since the last that matched, held back: when a shift after a
  // fault of layout follows them, they named chunks that the fault took, and its finding says so.
  constexpr size_t kMostHeldBack = 1024;
  std::vector<std::function<void()>> heldBack;
  const auto report = [&] {
    for (const std::function<void()>& found : heldBack) found();
    heldBack.clear();
  };
  const auto holdBack = [&](std::function<void()> found) {
    heldBack.push_back(std::move(found));
    if (heldBack.size() > kMostHeldBack) report();
  };
  LostRun run;
  IndexMatch match(tree);
  // The entries that a shift explains are looked up on a cursor of their own.
  IndexMatch shiftedMatch(tree);
  Placeholders placeholders;
  const auto flush = [&] {
    if (run.gap == kNoNode) return;
    holdBack([&checking, idx1, run] {
      checking.Found(FindingKind::IndexEntry, Severity::Error, run.position, idx1, EntryRowPlace(),
                     [&] {
                       if (run.first == run.last)
                         return "idx1 entry " + std::to_string(run.first) + " names a chunk at " +
                                HexOffset(run.from) + ", but the bytes there form no chunk";
                       const bool two = run.last == run.first + 1;
                       return "idx1 entries " + std::to_string(run.first) +
                              (two ? " and " : " to ") + std::to_string(run.last) +
                              (two ? " name chunks at " : " name chunks from ") +
                              HexOffset(run.from) + (two ? " and " : " to ") + HexOffset(run.to) +
                              ", but the bytes there form no chunk";
                     },
                     {.entry = run.first, .target = run.from});
    });
    run = LostRun{};
  };
  std::optional<IndexShift> shift;
  const auto endShift = [&] {
    if (!shift) return;
    AddIndexShift(checking, *shift);
    if (!AfterLayoutFault(tree, shift->firstChunk)) {
      const IndexShift found = *shift;
      checking.Found(
          FindingKind::IndexEntry, Severity::Error,
          found.firstEntry * kIdx1EntrySize + tree[idx1].BodyStart(), idx1, EntryRowPlace(),
          [&] {
            return "idx1 entries " + std::to_string(found.firstEntry) + " to " +
                   std::to_string(found.lastEntry) +
                   " are off by one constant: " + ShiftText(found) + ", and are read with it";
          },
          {.entry = found.firstEntry, .target = found.firstChunk});
    }
    shift.reset();
  };
  const auto shifted = [&](int64_t delta) { return base + static_cast<uint64_t>(delta); };
  // Players read the entries in order: entries out of file order, and a video stream none of
  // whose frames is flagged a key frame (seeking fails), are damage.
  struct Disorder {
    uint64_t count = 0, first = 0, position = 0, lastTarget = 0;
  } disorder;
  EntryFlags flags(streams, pcm);
  // The entry names the chunk at its place with the chunk's own id, which a flipped bit of the
  // chunk's changed: the finding is at the chunk, where the damage is.
  const auto damagedId = [&](uint64_t number, const IndexEntry& entry, uint64_t target) {
    const uint32_t named = target < checking.fileSize ? match.FindAt(target) : kNoNode;
    const auto ckid = static_cast<uint32_t>(entry[Idx1EntryField::ckid]);
    if (named == kNoNode || !TrueIdOf(checking, tree[named], ckid,
                                      static_cast<uint32_t>(entry[Idx1EntryField::dwChunkLength])))
      return false;
    holdBack([&checking, &tree, named, number, ckid, target] {
      checking.Found(FindingKind::IndexEntry, Severity::Error, target, named, IdPlace(target),
                     [&] { return DamagedIdText(tree[named], "idx1", number, ckid); },
                     {.entry = number, .target = target});
    });
    return true;
  };
  const bool whole = ForEachEntry(checking, table, [&](uint64_t number, const IndexEntry& entry) {
    if (Idx1EntryMatches(match, entry, base)) {
      if (!heldBack.empty()) report();
      const uint64_t target = base + entry[Idx1EntryField::dwChunkOffset];
      // A frame's code ("dc", "db") flipped is the same frame to the index.
      damagedId(number, entry, target);
      if (target < disorder.lastTarget && disorder.count++ == 0) {
        disorder.first = number;
        disorder.position = entry.position;
      }
      disorder.lastTarget = std::max(disorder.lastTarget, target);
      const auto ckid = static_cast<uint32_t>(entry[Idx1EntryField::ckid]);
      const auto bits = static_cast<uint32_t>(entry[Idx1EntryField::dwFlags]);
      flags.Add(number, entry.position, target, ckid, bits, (bits & kIdx1KeyFrameFlag) != 0);
      return;
    }
    if (shift && Idx1EntryMatches(shiftedMatch, entry, shifted(shift->delta))) {
      shift->lastEntry = number;
      return;
    }
    // Entries that stand for no chunk are a habit (HabitRules.cpp); those past the end of a
    // file cut short lost their chunks with it.
    if (IsPlaceholder(match, entry, base, streams)) {
      if (placeholders.count++ == 0) {
        placeholders.first = entry;
        placeholders.firstNumber = number;
      }
      return;
    }
    if (const std::optional<int64_t> delta = ShiftOf(checking, table, number, entry, base)) {
      flush();
      endShift();
      shift = IndexShift{idx1, number, number,
                         shifted(*delta) + entry[Idx1EntryField::dwChunkOffset], *delta};
      if (AfterLayoutFault(tree, shift->firstChunk))
        heldBack.clear();
      else
        report();
      return;
    }
    const uint64_t target = base + entry[Idx1EntryField::dwChunkOffset];
    if (target >= checking.fileSize && cut.IsCut()) return;
    const uint32_t gap = target < checking.fileSize ? GapAt(match, target) : kNoNode;
    if (gap != kNoNode && gap == run.gap) {
      run.last = number;
      run.to = target;
      return;
    }
    flush();
    if (gap != kNoNode) {
      run = {gap, number, number, entry.position, target, target};
      return;
    }
    if (damagedId(number, entry, target)) return;
    holdBack([&checking, &tree, idx1, number, entry, target, from] {
      checking.Found(
          FindingKind::IndexEntry, Severity::Error, entry.position, idx1, EntryRowPlace(),
          [&] {
            const std::string relative =
                from.empty() ? ""
                             : " (" + HexOffset(entry[Idx1EntryField::dwChunkOffset]) + from + ")";
            return "idx1 entry " + std::to_string(number) + " names " +
                   IdLabel(static_cast<uint32_t>(entry[Idx1EntryField::ckid])) + " of " +
                   CountedNoun(static_cast<uint32_t>(entry[Idx1EntryField::dwChunkLength]), "byte",
                               "bytes") +
                   " at " + HexOffset(target) + relative + ", but " +
                   WhatBeginsAt(tree, checking.fileSize, target);
          },
          {.entry = number,
           .target = target,
           .expected = static_cast<uint32_t>(entry[Idx1EntryField::dwChunkLength])});
    });
  });
  flush();
  endShift();
  report();
  if (whole) NotePlaceholders(checking, idx1, placeholders);
  if (PlaceholdersHideChunks(checking, idx1, table.count, placeholders.count)) {
    checking.Found(FindingKind::IndexEntry, Severity::Error, placeholders.first.position, idx1,
                   EntryRowPlace(),
                   [&] {
                     return "idx1 holds " + CountedNoun(placeholders.count, "entry", "entries") +
                            " that stand for no chunk (the first is entry " +
                            std::to_string(placeholders.firstNumber) +
                            "), while chunks of movi are named by no entry: they are entries lost, "
                            "zeroed or damaged, not a writer's placeholders";
                   },
                   {.entry = placeholders.firstNumber, .found = placeholders.count});
  }
  if (disorder.count != 0) {
    checking.Found(FindingKind::IndexEntry, Severity::Error, disorder.position, idx1,
                   EntryRowPlace(),
                   [&] {
                     return "idx1 entry " + std::to_string(disorder.first) +
                            " names a chunk before the one the entry before it names: " +
                            CountedNoun(disorder.count, "entry is", "entries are") +
                            " out of file order, which players read the frames in";
                   },
                   {.entry = disorder.first, .found = disorder.count});
  }
  flags.Report(checking, idx1, FindingKind::IndexEntry, true);
}

void CheckSuperIndex(Checking& checking, uint32_t indx, const IndexTable& table, const Cut& cut) {
  const ChunkTree& tree = checking.tree;
  IndexMatch match(tree);
  ForEachEntry(checking, table, [&](uint64_t number, const IndexEntry& entry) {
    const uint64_t offset = entry[SuperIndexEntryField::qwOffset];
    const uint64_t size = entry[SuperIndexEntryField::dwSize];
    const uint32_t index = match.FindAt(offset);
    // Writers give the size of the index chunk with its header or without it.
    const bool sized =
        index != kNoNode && tree[index].body == BodyKind::OdmlIndex &&
        (size == tree[index].size || size == uint64_t{tree[index].size} + kChunkHeaderSize);
    // Only a standard index holds the chunks' places: an entry that leads to a super index,
    // itself above all, leads a reader round in a circle.
    const bool standard =
        sized && checking.bodies.Entries(tree[index]).kind == IndexTable::Kind::StandardIndex;
    if (standard) return;
    if (offset >= checking.fileSize && cut.IsCut()) return;
    checking.Found(
        FindingKind::OdmlIndexEntry, Severity::Error, entry.position, indx, EntryRowPlace(),
        [&] {
          const std::string named = ChunkLabel(tree[indx]) + " entry " + std::to_string(number) +
                                    " names an index of " + CountedNoun(size, "byte", "bytes") +
                                    " at " + HexOffset(offset) + ", but ";
          if (!sized) return named + WhatBeginsAt(tree, checking.fileSize, offset);
          if (index == indx) return named + "that is this super index itself, not a standard index";
          return named + "that is a super index, not a standard index";
        },
        {.entry = number, .target = offset, .expected = size});
  });
}

// Whether an entry of a standard index names a chunk of its id and size from `base`.
bool StandardEntryMatches(IndexMatch& match, const IndexTable& table, const IndexEntry& entry,
                          uint64_t base) {
  const ChunkTree& tree = match.Tree();
  const uint64_t body = base + entry[StandardIndexEntryField::dwOffset];
  const auto size = static_cast<uint32_t>(entry[StandardIndexEntryField::dwSize] & ~kNotKeyFrame);
  const uint32_t index = body >= kChunkHeaderSize ? match.FindAt(body - kChunkHeaderSize) : kNoNode;
  return index != kNoNode && SameChunkId(table.chunkId, tree[index].id) &&
         (tree[index].badSize || tree[index].size == size);
}

// A standard index whose every entry lies one distance from where its base puts it: the base
// (qwBaseOffset) is damaged, and the chunks are where the first chunk of its stream in its
// list says the base should be. The base that explains them, or nothing.
std::optional<uint64_t> TrueBaseOf(Checking& checking, uint32_t ix, const IndexTable& table) {
  const ChunkTree& tree = checking.tree;
  IndexMatch match(tree);
  std::array<IndexEntry, 1> first;
  if (checking.bodies.ReadEntries(table, 0, first) == 0 ||
      StandardEntryMatches(match, table, first[0], table.base) || tree[ix].parent == kNoNode)
    return std::nullopt;
  const uint32_t list = tree[ix].parent;
  for (uint32_t row = 0; row < tree.ChildCount(list); ++row) {
    const ChunkNode& chunk = tree[tree.ChildAt(list, row)];
    if (!SameChunkId(table.chunkId, chunk.id)) continue;
    const uint64_t base = chunk.BodyStart() - first[0][StandardIndexEntryField::dwOffset];
    bool all = true;
    ForEachEntry(checking, table, [&](uint64_t, const IndexEntry& entry) {
      all = all && StandardEntryMatches(match, table, entry, base);
    });
    if (all) return base;
    return std::nullopt;
  }
  return std::nullopt;
}

void CheckStandardIndex(Checking& checking, uint32_t ix, const IndexTable& table, const Cut& cut,
                        uint32_t streams, const std::vector<bool>& pcm) {
  const ChunkTree& tree = checking.tree;
  if (const std::optional<uint64_t> base = TrueBaseOf(checking, ix, table)) {
    checking.Found(FindingKind::OdmlIndexEntry, Severity::Error, tree[ix].offset, ix,
                   FieldPlace(StandardIndexHeaderField::qwBaseOffset),
                   [&] {
                     return ChunkLabel(tree[ix]) + " gives the base " + HexOffset(table.base) +
                            " (qwBaseOffset), but every one of its " +
                            CountedNoun(table.inUse, "entry", "entries") +
                            " names its chunk from " + HexOffset(*base) +
                            ": the base is damaged, and the entries are read with it";
                   },
                   {.expected = *base, .found = table.base});
    return;
  }
  IndexMatch match(tree);
  EntryFlags flags(streams, pcm);
  ForEachEntry(checking, table, [&](uint64_t number, const IndexEntry& entry) {
    // An entry gives where the chunk's body begins, after its 8-byte header. A sum past 2^64
    // would wrap round to any place the base is crafted to reach.
    if (entry[StandardIndexEntryField::dwOffset] > UINT64_MAX - table.base) {
      checking.Found(
          FindingKind::OdmlIndexEntry, Severity::Error, entry.position, ix, EntryRowPlace(),
          [&] {
            return ChunkLabel(tree[ix]) + " entry " + std::to_string(number) + " gives offset " +
                   HexOffset(entry[StandardIndexEntryField::dwOffset]) + " from the base " +
                   HexOffset(table.base) +
                   " (qwBaseOffset), which together pass the largest offset a file can have";
          },
          {.entry = number});
      return;
    }
    if (StandardEntryMatches(match, table, entry, table.base)) {
      const auto word = static_cast<uint32_t>(entry[StandardIndexEntryField::dwSize]);
      flags.Add(number, entry.position,
                table.base + entry[StandardIndexEntryField::dwOffset] - kChunkHeaderSize,
                table.chunkId, 0, (word & kNotKeyFrame) == 0);
      return;
    }
    const uint64_t body = table.base + entry[StandardIndexEntryField::dwOffset];
    const auto size = static_cast<uint32_t>(entry[StandardIndexEntryField::dwSize] & ~kNotKeyFrame);
    const uint64_t header = body >= kChunkHeaderSize ? body - kChunkHeaderSize : 0;
    if (header >= checking.fileSize && cut.IsCut()) return;
    // The entry names the chunk there with its true id: the finding is at the chunk.
    if (const uint32_t named = body >= kChunkHeaderSize ? match.FindAt(header) : kNoNode;
        named != kNoNode && TrueIdOf(checking, tree[named], table.chunkId, size)) {
      checking.Found(
          FindingKind::OdmlIndexEntry, Severity::Error, header, named, IdPlace(header),
          [&] { return DamagedIdText(tree[named], ChunkLabel(tree[ix]), number, table.chunkId); },
          {.entry = number, .target = header});
      return;
    }
    checking.Found(
        FindingKind::OdmlIndexEntry, Severity::Error, entry.position, ix, EntryRowPlace(),
        [&] {
          return ChunkLabel(tree[ix]) + " entry " + std::to_string(number) + " names " +
                 IdLabel(table.chunkId) + " of " + CountedNoun(size, "byte", "bytes") + " at " +
                 HexOffset(header) + ", but " + WhatBeginsAt(tree, checking.fileSize, header);
        },
        {.entry = number, .target = header, .expected = size});
  });
  flags.Report(checking, ix, FindingKind::OdmlIndexEntry, false);
}

}  // namespace

void CheckIndexEntries(Checking& checking) {
  const Cut cut = FindCut(checking);
  const uint32_t streams = StreamsOfFile(checking.tree);
  const std::vector<bool> pcm = PcmStreams(checking);
  for (uint32_t i = 0; i < checking.tree.Size(); ++i)
    if (checking.tree[i].body == BodyKind::Idx1) CheckIdx1(checking, i, cut, streams, pcm);
}

void CheckOdmlIndexEntries(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  const Cut cut = FindCut(checking);
  const uint32_t streams = StreamsOfFile(tree);
  const std::vector<bool> pcm = PcmStreams(checking);
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (tree[i].body != BodyKind::OdmlIndex) continue;
    const IndexTable table = checking.bodies.Entries(tree[i]);
    if (table.inUse > table.room) {
      checking.Found(
          FindingKind::OdmlIndexEntry, Severity::Error, tree[i].offset, i, EntryRowPlace(),
          [&] {
            return ChunkLabel(tree[i]) + " says " +
                   CountedNoun(table.inUse, "entry is", "entries are") +
                   " in use (nEntriesInUse), but it has room for " + std::to_string(table.room);
          },
          {.expected = table.room, .found = table.inUse});
    }
    if (table.kind == IndexTable::Kind::SuperIndex) CheckSuperIndex(checking, i, table, cut);
    if (table.kind == IndexTable::Kind::StandardIndex)
      CheckStandardIndex(checking, i, table, cut, streams, pcm);
  }
}

}  // namespace brisquen
