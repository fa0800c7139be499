// The rules about where chunks lie: the file's first chunk, chunks that run past their list or
// the file, bytes between chunks that form none, pad bytes, and records shorter than their
// layout.

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <vector>

#include "checks/CheckRules.h"
#include "decoders/AviRecords.h"
#include "decoders/ChunkIds.h"
#include "decoders/TextBytes.h"
#include "tree/ChunkBodies.h"
#include "tree/WriterHabits.h"

namespace brisquen {

void CheckNotRiff(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  if (!tree.Empty() && tree[0].offset == 0 && tree[0].id == kRiffId) return;
  const uint32_t first = !tree.Empty() && tree[0].offset == 0 ? 0 : kNoNode;
  checking.Found(FindingKind::NotRiff, Severity::Error, 0, first, IdPlace(0), [&] {
    if (checking.fileSize == 0) return std::string("the file is empty");
    if (first != kNoNode)
      return "the file begins with " + ChunkLabel(tree[0]) + ", not with a RIFF chunk";
    if (checking.fileSize < 12)
      return "the file holds " + CountedNoun(checking.fileSize, "byte", "bytes") +
             ", too few for a RIFF chunk";
    return std::string("the file does not begin with a RIFF chunk");
  });
}

void CheckNotAvi(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  if (tree.Empty() || tree[0].offset != 0 || tree[0].id != kRiffId || !tree[0].IsList()) return;
  if (tree[0].type == kAviForm) return;
  checking.Found(FindingKind::NotAvi, Severity::Warning, 8, 0,
                 BytesPlace(kChunkHeaderSize, kListHeaderSize), [&] {
                   if (IsAviForm(tree, 0))
                     return std::string(
                         "the first RIFF form has the type 'AVIX' where 'AVI ' belongs: it holds "
                         "hdrl, as only the first form does");
                   return "the RIFF form is '" + IdAsUtf8(tree[0].type) + "', not 'AVI '";
                 });
}

void CheckPastEndOfFile(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  const Cut cut = FindCut(checking);
  if (!cut.IsCut()) return;
  // One fault, one finding: at the innermost chunk the file ends inside, naming the others.
  const uint32_t node = cut.open.empty() ? cut.index : cut.open.back();
  const uint64_t offset = cut.open.empty() ? cut.entryPosition : tree[node].offset;
  const FindingFields fields{.expected = cut.expectedEnd, .found = checking.fileSize};
  checking.Found(
      FindingKind::PastEndOfFile, Severity::Error, offset, node, SizePlace(offset),
      [&] {
        const std::string missing =
            CountedNoun(cut.expectedEnd - checking.fileSize, "byte is", "bytes are") + " missing";
        if (cut.open.empty())
          return ChunkLabel(tree[cut.index]) + " entry " + std::to_string(cut.entry) +
                 " names an index at " + HexOffset(cut.target) + ", past the end of the file at " +
                 HexOffset(checking.fileSize) + ": the file is cut short, and at least " + missing;
        // A file nested thousands deep would name thousands of lists: the innermost few and
        // the form say where, and a count stands for the rest.
        constexpr size_t kNamedLists = 8;
        std::vector<std::string> open{ChunkLabel(tree[node])};
        const size_t outer = cut.open.size() - 1;
        for (size_t i = 1; i <= outer; ++i) {
          if (outer > kNamedLists && i == kNamedLists - 1) {
            open.push_back(CountedNoun(outer - kNamedLists + 1, "more list", "more lists"));
            i = outer;
          }
          const uint32_t at = cut.open[outer - i];
          open.push_back(ChunkLabel(tree[at]) + " at " + HexOffset(tree[at].offset));
        }
        return "the file ends at " + HexOffset(checking.fileSize) + " inside " + JoinedList(open) +
               ": " + missing;
      },
      fields);
}

void CheckPastParent(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  // Every chunk past its list is among the damaged ones, which are few where the tree may
  // have millions of nodes; a list there twice (past its list and leaving bytes out) is
  // looked at once, in the order of the tree.
  std::vector<uint32_t> damaged = DamagedNodes(checking);
  std::sort(damaged.begin(), damaged.end());
  damaged.erase(std::unique(damaged.begin(), damaged.end()), damaged.end());
  for (const uint32_t i : damaged) {
    const ChunkNode& node = tree[i];
    // A size never filled in or found wrong, and a chunk cut off with the file, have findings
    // of their own.
    if (node.parent == kNoNode || node.badSize || IsUnfilled(node)) continue;
    if (node.End() > checking.fileSize) continue;
    const uint64_t parentEnd = ListEnd(checking, node.parent);
    if (node.End() <= parentEnd) continue;
    const ChunkNode& parent = tree[node.parent];
    checking.Found(FindingKind::PastParent, Severity::Error, node.offset, i, SizePlace(node.offset),
                   [&] {
                     return ChunkLabel(node) + " of " + CountedNoun(node.size, "byte", "bytes") +
                            " ends " + CountedNoun(node.End() - parentEnd, "byte", "bytes") +
                            " past the end of " + ChunkLabel(parent) + " at " +
                            HexOffset(parent.offset) + " that holds it";
                   },
                   {.expected = parentEnd, .found = node.End()});
  }
}

void CheckMissingPadByte(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  ForEachMissingPad(checking, [&](const MissingPad& pad) {
    checking.Found(FindingKind::MissingPadByte, Severity::Warning, pad.next, pad.node,
                   SizePlace(tree[pad.node].offset), [&] {
                     return ChunkLabel(tree[pad.node]) + " has the odd size " +
                            std::to_string(tree[pad.node].size) +
                            ", and the next chunk follows it without a pad byte";
                   });
  });
}

namespace {

// Bytes that form no chunk, at the end of a list and on at the end of the lists that hold it
// (a lost sector over the headers of several levels): one run, reported once.
struct SkippedRun {
  uint64_t offset = 0;
  uint64_t length = 0;
  std::vector<uint32_t> holders;    // innermost first; kNoNode for the file
  bool afterLastChunk = false;      // all of them lie after the last chunk of the file
  bool endsAfterLastChunk = false;  // the last of them do
};

// The data chunk right before a run of zeros that a lost block of zeros reached into: where
// the zeros begin inside it.
std::optional<uint64_t> ZerosFromInside(Checking& checking, const SkippedRun& run,
                                        uint32_t& chunk) {
  const ChunkTree& tree = checking.tree;
  if (run.offset == 0) return std::nullopt;
  chunk = tree.FindAtOrBefore(run.offset - 1);
  if (chunk == kNoNode || tree[chunk].IsList() || StreamOfDataChunk(tree[chunk].id) < 0 ||
      tree[chunk].PaddedEnd() != run.offset ||
      !checking.bodies.AllZero(run.offset, 1, [&] { return !checking.Stopped(); }))
    return std::nullopt;
  return LostBlockInside(checking.bodies.File(), tree[chunk]);
}

// ": the chunks from 0x... on lie 512 bytes before where idx1 puts them: 512 bytes are
// missing here".
std::string MovedText(const IndexShift& shift) {
  return ": " + ShiftText(shift) + ": " + CountedNoun(shift.Distance(), "byte is", "bytes are") +
         (shift.delta < 0 ? " missing here" : " added here");
}

// What the old index says of the chunks after bytes that form no chunk inside movi: that
// bytes were lost or added before them, and how many.
std::string ShiftedText(Checking& checking, const SkippedRun& run) {
  const ChunkTree& tree = checking.tree;
  const uint32_t holder = run.holders.front();
  if (run.holders.size() != 1 || holder == kNoNode || !IsMoviList(tree, holder)) return "";
  const uint32_t next = tree.FindAt(run.offset + run.length);
  if (next == kNoNode || StreamOfDataChunk(tree[next].id) < 0) return "";
  const std::optional<IndexShift> shift = IndexShiftAt(checking, next);
  return shift ? MovedText(*shift) : "";
}

// What bytes inserted into a list say: where the chunks after them lie, which lists they
// made fall short, and the chunk that holds the first of them where they may not have begun
// at its end.
std::string InsertedText(Checking& checking, const SkippedRun& run) {
  const ChunkTree& tree = checking.tree;
  const uint32_t holder = run.holders.front();
  std::vector<std::string> lists;
  for (uint32_t list = holder;
       list != kNoNode && tree[list].badSize && ListEnd(checking, list) > tree[list].PaddedEnd();
       list = tree[list].parent)
    lists.push_back(ChunkLabel(tree[list]));
  const std::string inserted = CountedNoun(run.length, "byte was", "bytes were") + " inserted here";
  const std::string sizes = "the sizes of " + JoinedList(lists);
  const uint32_t next = tree.FindAt(run.offset + run.length);
  const std::optional<IndexShift> shift =
      next == kNoNode ? std::nullopt : IndexShiftAt(checking, next);
  std::string text;
  if (shift && shift->delta == static_cast<int64_t>(run.length)) {
    text = ": " + ShiftText(*shift) + ": " + inserted + ", and " + sizes + " fall short by as many";
  } else {
    text = ": the chunks after them run on " + CountedNoun(run.length, "byte", "bytes") + " past " +
           sizes + ": " + inserted;
  }
  const uint32_t before = run.offset == 0 ? kNoNode : tree.FindAtOrBefore(run.offset - 1);
  if (before != kNoNode && !tree[before].IsList() && tree[before].PaddedEnd() == run.offset &&
      StreamOfDataChunk(tree[before].id) >= 0 && !InsertedOnlyAtItsEnd(tree[before]))
    text += "; they began on a block of " + std::to_string(kDiskBlock) + " bytes inside " +
            ChunkLabel(tree[before]) + " at " + HexOffset(tree[before].offset) +
            ", which is not whole";
  return text;
}

// What the bytes that form no chunk show of how they came there: blocks inserted, or bytes
// lost or added before the chunks that the old index puts elsewhere; empty when nothing does.
std::string CauseText(Checking& checking, const SkippedRun& run) {
  const bool inserted =
      run.holders.size() == 1 && InsertedInto(checking.tree, ShortListEndsOf(checking),
                                              run.holders.front(), run.length, checking.fileSize);
  return inserted ? InsertedText(checking, run) : ShiftedText(checking, run);
}

void ReportSkipped(Checking& checking, const SkippedRun& run) {
  const ChunkTree& tree = checking.tree;
  // Bytes after the last chunk of the file harm no reader; inside the chunk sequence they
  // stand where a chunk should be.
  const Severity severity = run.afterLastChunk ? Severity::Warning : Severity::Error;
  // A lost block that zeroed the tail of a frame and the headers after it is measured from
  // where its zeros begin.
  uint32_t reached = kNoNode;
  const std::optional<uint64_t> zerosFrom = ZerosFromInside(checking, run, reached);
  checking.Found(
      FindingKind::SkippedBytes, severity, zerosFrom.value_or(run.offset), run.holders.front(),
      BytesPlace(zerosFrom.value_or(run.offset), run.offset + run.length),
      [&] {
        if (zerosFrom) {
          return "zeros from " + HexOffset(*zerosFrom) +
                 " on, where a block of 512 bytes was "
                 "lost, reach into " +
                 ChunkLabel(tree[reached]) + " at " + HexOffset(tree[reached].offset) +
                 ", which is not whole, and over " + CountedNoun(run.length, "byte", "bytes") +
                 " after it that form no chunk";
        }
        // Zeros are what users recognise: a disk's lost sector, a pre-allocated tail.
        const bool zeros =
            checking.bodies.AllZero(run.offset, run.length, [&] { return !checking.Stopped(); });
        const std::string bytes = zeros ? CountedNoun(run.length, "zero byte", "zero bytes")
                                        : CountedNoun(run.length, "byte", "bytes");
        const std::string form = run.length == 1 ? " forms no chunk" : " form no chunk";
        std::vector<std::string> lists;
        for (const uint32_t holder : run.holders)
          if (holder != kNoNode) lists.push_back(ChunkLabel(tree[holder]));
        const bool file = run.holders.back() == kNoNode;
        const std::string where = !file                    ? ""
                                  : run.endsAfterLastChunk ? "after the last chunk of the file"
                                                           : "between the chunks of the file";
        if (lists.empty()) return bytes + " " + where + form;
        return bytes + " inside " + JoinedList(lists) + (file ? " and " + where : "") + form +
               CauseText(checking, run);
      },
      {.found = run.length});
}

}  // namespace

void CheckSkippedBytes(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  SkippedRun run;
  ForEachGap(checking, [&](const Gap& gap) {
    // A writer's own bytes in a list of its own are a habit (HabitRules.cpp).
    if (gap.holder != kNoNode && tree[gap.holder].children == 0 && tree[gap.holder].id == kListId &&
        MayHoldPrivateBytes(tree[gap.holder].type))
      return;
    // A header that the file ends inside is part of the cut (past-end-of-file).
    if (gap.length < kChunkHeaderSize && gap.offset + gap.length == checking.fileSize &&
        gap.holder != kNoNode && ListEnd(checking, gap.holder) > checking.fileSize)
      return;
    if (!run.holders.empty() && run.offset + run.length == gap.offset) {
      run.length += gap.length;
      run.holders.push_back(gap.holder);
      run.afterLastChunk = run.afterLastChunk && gap.afterLastChunk;
      run.endsAfterLastChunk = gap.afterLastChunk;
      return;
    }
    if (!run.holders.empty()) ReportSkipped(checking, run);
    run = {gap.offset, gap.length, {gap.holder}, gap.afterLastChunk, gap.afterLastChunk};
  });
  if (!run.holders.empty()) ReportSkipped(checking, run);
}

namespace {

// What the old index says of the chunks after a chunk of bad size: that bytes were lost
// inside it, and how many.
std::string LostBytesText(const Checking& checking, uint32_t next) {
  if (next == kNoNode) return "";
  for (const IndexShift& shift : IndexShiftsFound(checking))
    if (shift.firstChunk == checking.tree[next].offset) return MovedText(shift);
  return "";
}

// The tables of the file that name chunks, idx1 and OpenDML standard indexes, each with where
// its offsets count from.
struct ChunkIndex {
  uint32_t node;
  IndexTable table;
  uint64_t base;  // of the chunks' headers
  bool idx1;
};

std::vector<ChunkIndex> ChunkIndexes(Checking& checking) {
  // A writer writes an idx1 and a standard index a stream and form: a capture of tens of forms
  // has a hundred. A hostile file can hold tables by the thousand, each searched for every
  // chunk of bad size; the first of them stand for the file's index.
  constexpr size_t kMostTables = 256;
  const ChunkTree& tree = checking.tree;
  std::vector<ChunkIndex> indexes;
  for (uint32_t i = 0; i < tree.Size() && indexes.size() < kMostTables; ++i) {
    if (tree[i].body != BodyKind::Idx1 && tree[i].body != BodyKind::OdmlIndex) continue;
    const IndexTable table = checking.bodies.Entries(tree[i]);
    if (table.kind == IndexTable::Kind::Idx1)
      indexes.push_back({i, table, Idx1Base(checking, i, table), true});
    // A standard index's entry points at the chunk's body.
    else if (table.kind == IndexTable::Kind::StandardIndex && table.base >= kChunkHeaderSize)
      indexes.push_back({i, table, table.base - kChunkHeaderSize, false});
  }
  return indexes;
}

// The index of the file that names the data chunk at `offset` with a length that fills the
// `room` up to the next chunk and differs from its `size` in one bit: the old index knows the
// chunk whose size a flip damaged, and the chunk is whole with that length. kNoNode when none
// does. Writers put the entries in the order of the chunks: each table is searched by halves,
// so that a file of many damaged sizes is not read through once for each.
uint32_t IndexKnowingRoom(Checking& checking, const std::vector<ChunkIndex>& indexes,
                          uint64_t offset, uint64_t room, uint32_t size) {
  for (const ChunkIndex& index : indexes) {
    const auto read = [&](uint64_t number, uint64_t& chunk, uint64_t& length) {
      std::array<IndexEntry, 1> entry;
      if (checking.bodies.ReadEntries(index.table, number, entry) == 0) return false;
      chunk = index.base + (index.idx1 ? entry[0][Idx1EntryField::dwChunkOffset]
                                       : entry[0][StandardIndexEntryField::dwOffset]);
      length = index.idx1 ? entry[0][Idx1EntryField::dwChunkLength]
                          : entry[0][StandardIndexEntryField::dwSize] & ~uint64_t{kNotKeyFrame};
      return true;
    };
    uint64_t low = 0, high = index.table.count, chunk = 0, length = 0;
    while (low < high) {
      const uint64_t middle = low + (high - low) / 2;
      if (!read(middle, chunk, length)) break;
      if (chunk < offset)
        low = middle + 1;
      else
        high = middle;
    }
    // Entries of one offset: a list and its first chunk, or one chunk named twice.
    constexpr uint64_t kMostAtOneOffset = 4;
    for (uint64_t number = low;
         number < low + kMostAtOneOffset && read(number, chunk, length) && chunk == offset;
         ++number)
      if (length + (length & 1u) == room && std::popcount(length ^ size) == 1) return index.node;
  }
  return kNoNode;
}

}  // namespace

void CheckBadSize(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  std::optional<std::vector<ChunkIndex>> indexes;  // looked for at the first chunk that needs them
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    if (!node.badSize) continue;
    // A list whose chunks run on past its size holds bytes inserted, which the bytes that form
    // no chunk inside it tell; a form so grown has no list around it to pass.
    if (node.IsList() && (node.parent == kNoNode || ListEnd(checking, i) > node.PaddedEnd()))
      continue;
    const uint64_t listEnd = std::min(ListEnd(checking, node.parent), checking.fileSize);
    // The reading went on at the next chunk of the list: the room the chunk had.
    const uint32_t next = tree.ChildAt(node.parent, node.row + 1);
    const uint64_t room = (next != kNoNode ? tree[next].offset : listEnd) - node.BodyStart();
    if (!indexes && StreamOfDataChunk(node.id) >= 0) indexes = ChunkIndexes(checking);
    const uint32_t index = StreamOfDataChunk(node.id) >= 0
                               ? IndexKnowingRoom(checking, *indexes, node.offset, room, node.size)
                               : kNoNode;
    const std::string whole =
        index == kNoNode ? ""
                         : "; " + (tree[index].id == kIdx1Id ? "idx1" : ChunkLabel(tree[index])) +
                               " gives it as many bytes: the chunk is whole with that length";
    checking.Found(
        FindingKind::BadSize, Severity::Error, node.offset, i, SizePlace(node.offset),
        [&] {
          const std::string size =
              ChunkLabel(node) + " gives the size " + std::to_string(node.size);
          const std::string after = CountedNoun(room, "byte", "bytes") + " after its header";
          if (node.End() <= listEnd)
            return size + ", but the next chunk begins " + after + LostBytesText(checking, next) +
                   whole;
          return size + ", which passes the end of " + ChunkLabel(tree[node.parent]) + " at " +
                 HexOffset(tree[node.parent].offset) + "; " +
                 (next != kNoNode ? "the next chunk begins " : "the list ends ") + after + whole;
        },
        {.expected = room, .found = node.size});
  }
}

void CheckShortRecord(Checking& checking) {
  ChunkTree& tree = checking.tree;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    if ((node.id == kRiffId || node.id == kListId) && !node.IsList() && node.size < 4) {
      checking.Found(FindingKind::ShortRecord, Severity::Error, node.offset, i,
                     SizePlace(node.offset), [&] {
                       return ChunkLabel(node) + " of " + CountedNoun(node.size, "byte", "bytes") +
                              " has no room for its four-byte type";
                     });
      continue;
    }
    const RecordLayout* const record = checking.bodies.RecordOf(node);
    if (record == nullptr) continue;
    const size_t shortest = record->shortest;
    if (node.size >= shortest) continue;
    checking.Found(FindingKind::ShortRecord, Severity::Error, node.offset, i,
                   SizePlace(node.offset),
                   [&] {
                     return ChunkLabel(node) + " holds " + CountedNoun(node.size, "byte", "bytes") +
                            ", " + std::to_string(shortest - node.size) +
                            " fewer than its record of " + std::to_string(shortest);
                   },
                   {.expected = shortest, .found = node.size});
  }
}

}  // namespace brisquen
