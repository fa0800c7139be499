/*
 * Writes a mended copy to a sink in one pass from start to end, with sizes and offsets taken from
 * the plan. Sizes and super indexes go out before the bytes they describe, so each part must come
 * out at exactly the length the layout gave it. New bytes gather in a buffer, bytes kept from the
 * input in one pending run. The buffer comes before that run in the copy, so EndRun must be called
 * before new bytes are put after copied ones. A false from any step ends the writing.
 */
#include "mend/MendWriter.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "decoders/AviRecords.h"
#include "decoders/CatalogueRows.h"
#include "decoders/ChunkIds.h"
#include "decoders/LittleEndian.h"
#include "mend/CopyLayout.h"
#include "tree/ListTypes.h"

namespace brisquen {

namespace {

constexpr size_t kBufferSize = 1 << 20;
// The largest body a RIFF form's 32-bit size can give.
constexpr uint64_t kMostFormBody = std::numeric_limits<uint32_t>::max();

// One object serves one Run, since its counts and flags are not reset. It holds references, so the
// input, plan, sink and options must outlive it.
class Writer {
 public:
  Writer(const MendInput& input, int inputFd, const MendPlan& plan, MendSink& sink,
         const MendWriteOptions& options)
      : input_(input),
        tree_(input.tree),
        inputFd_(inputFd),
        plan_(plan),
        sink_(sink),
        options_(options) {
    // Each entry pairs a node with its patch's place in plan.patches; for blanked nodes the 0 is
    // unused, as only the presence of an entry counts.
    for (uint32_t p = 0; p < plan.patches.size(); ++p)
      patches_.push_back({plan.patches[p].node, p});
    for (const uint32_t node : plan.blanked) blanked_.push_back({node, 0});
    for (std::vector<AtNode>* list : {&patches_, &blanked_}) std::sort(list->begin(), list->end());
  }

  MendWriteResult Run() {
    MendWriteResult result;
    total_ = plan_.layout.size;
    result.size = total_;
    // Checked before the first byte goes out, so nothing is written of a copy too large. A body of
    // 4294967295 still passes, one more does not; the 32-bit cast in ListHeader relies on it.
    for (const CopyForm& form : Forms()) {
      if (form.body > kMostFormBody) {
        result.end = MendWriteEnd::TooLarge;
        result.problem = "a form of the copy would pass the 4 GiB that a RIFF form can hold";
        return result;
      }
    }
    buffer_.reserve(kBufferSize);
    bool done = ListHeader(kRiffId, Forms()[0].body, kAviForm) && FormChunks();
    for (size_t f = 1; done && f < Forms().size(); ++f)
      done = ListHeader(kRiffId, Forms()[f].body, kAvixForm) && Movi(f);
    done = done && Flush();
    if (done) {
      TellWhatWillBeRead();
      result.end = MendWriteEnd::Written;
    } else if (stopped_) {
      result.end = MendWriteEnd::Stopped;
    } else {
      result.end = MendWriteEnd::Failed;
      result.problem = readFailed_ ? "reading the input failed" : sink_.Failure();
    }
    return result;
  }

 private:
  static uint64_t Padded(uint32_t size) { return PaddedSize(size); }

  const std::vector<CopyForm>& Forms() const { return plan_.layout.forms; }
  bool OpenDml() const { return plan_.layout.openDml; }

  // Only an entry with count 0 renames the chunk itself; lists restored around a run of chunks are
  // left to WriteRestoredList.
  bool Renamed(uint32_t index) const {
    for (const AtNode& at : EntriesAt(plan_.layout.restored, index))
      if (plan_.restoredLists[at.what].count == 0) return true;
    return false;
  }
  bool Blanked(uint32_t index) const { return !EntriesAt(blanked_, index).empty(); }

  // The patches of a node's record, in the order of the plan.
  template <typename Apply>
  void ForEachPatch(uint32_t index, Apply apply) const {
    for (const AtNode& at : EntriesAt(patches_, index)) apply(plan_.patches[at.what]);
  }

  // Walks each movi as the indexes do and gives the sink the offset of every kept chunk's header
  // in the copy.
  void TellWhatWillBeRead() {
    for (const CopyForm& form : Forms()) {
      uint64_t at = form.movi + kListHeaderSize;
      size_t filler = 0;
      for (size_t k = form.first; k < form.end; ++k) {
        at += FillerBefore(plan_, k, filler);
        sink_.WillBeRead(at);
        const uint32_t index = plan_.kept[k];
        at += kChunkHeaderSize + Padded(KeptSize(plan_, tree_[index], index));
      }
    }
  }

  // Polled before each header chunk and each kept chunk; the answer is kept so that Run can tell a
  // stop from a failure.
  bool Stopped() {
    stopped_ = options_.stop != nullptr && options_.stop->load(std::memory_order_relaxed);
    return stopped_;
  }

  void Progress() {
    if (options_.progress) options_.progress(written_, total_);
  }

  bool Flush() {
    if (buffer_.empty()) return true;
    if (!sink_.Write(buffer_.data(), buffer_.size())) return false;
    written_ += buffer_.size();
    buffer_.clear();
    Progress();
    return true;
  }

  // The caller must have ended the pending run, or these bytes would land before it.
  bool Put(const unsigned char* bytes, size_t count) {
    if (buffer_.size() + count > kBufferSize && !Flush()) return false;
    // The buffer is empty here: had it held anything, this count would have passed the limit above
    // and flushed it.
    if (count >= kBufferSize) {
      if (!sink_.Write(bytes, count)) return false;
      written_ += count;
      return true;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    return true;
  }

  bool Put32(uint32_t value) {
    unsigned char bytes[4];
    PutLe(bytes, value, 4);
    return Put(bytes, 4);
  }

  bool ListHeader(uint32_t id, uint64_t body, uint32_t type) {
    return Put32(id) && Put32(static_cast<uint32_t>(body)) && Put32(type);
  }

  // Input bytes copied as they stand, side by side runs joined into one copy.
  bool CopyFromInput(uint64_t offset, uint64_t count) {
    // A chunk at 1000 with a body of 100 ends at 1108, so a kept chunk at 1108 joins its run; a
    // dropped chunk between two kept ones breaks it.
    if (runLength_ != 0 && runStart_ + runLength_ == offset) {
      runLength_ += count;
      return true;
    }
    if (!EndRun()) return false;
    runStart_ = offset;
    runLength_ = count;
    return true;
  }

  bool EndRun() {
    if (runLength_ == 0) return true;
    // The buffer goes first, since it holds the bytes that come before the run.
    if (!Flush() || !sink_.Copy(inputFd_, runStart_, runLength_)) return false;
    written_ += runLength_;
    runLength_ = 0;
    Progress();
    return true;
  }

  bool PutZeroPad() {
    const unsigned char zero = 0;
    return EndRun() && Put(&zero, 1);
  }

  // The input holds the pad byte after an odd chunk unless the file ends or another chunk
  // begins right there.
  bool InputHasPadByte(uint32_t index) const {
    const ChunkNode& node = tree_[index];
    if (node.End() >= input_.file.Size()) return false;
    return index + 1 >= tree_.Size() || tree_[index + 1].offset != node.End();
  }

  // A chunk copied as it stands, header and body, with its pad byte.
  bool CopyChunk(uint32_t index) {
    const ChunkNode& node = tree_[index];
    if (const uint32_t size = KeptSize(plan_, node, index); size != node.size) {
      // Its header written with the size the old index gave it, its body copied.
      return EndRun() && Put32(node.id) && Put32(size) && CopyFromInput(node.BodyStart(), size) &&
             ((size & 1u) == 0 || PutZeroPad());
    }
    if ((node.size & 1u) == 0 || InputHasPadByte(index))
      return CopyFromInput(node.offset, node.PaddedEnd() - node.offset);
    // The copy gets a pad byte even where the input lacks one, because the walks over the layout
    // count padded sizes.
    return CopyFromInput(node.offset, node.End() - node.offset) && PutZeroPad();
  }

  bool Patched(uint32_t index) const {
    return !EntriesAt(patches_, index).empty() || Renamed(index) || Blanked(index);
  }

  // A header record with its counts made true, the rest of its body copied; or an old index
  // written as JUNK. A damaged size that makes either huge costs no memory.
  bool WritePatched(uint32_t index) {
    const ChunkNode& node = tree_[index];
    const bool blanked = Blanked(index);
    // Blanking wins over renaming, and both leave the size field as the input has it, so that the
    // offsets after the chunk hold.
    const uint32_t id = blanked ? kJunkId : Renamed(index) ? kListId : node.id;
    if (!EndRun() || !Put32(id) || !Put32(node.size)) return false;
    if (blanked) return PutZeros(Padded(node.size));
    std::vector<unsigned char> record(std::min<size_t>(node.size, kLargestRecord));
    if (!input_.file.ReadAt(node.BodyStart(), record.data(), record.size())) {
      readFailed_ = true;
      return false;
    }
    ForEachPatch(index, [&](const FieldPatch& patch) {
      // A field that does not lie whole in the record read is left alone: 4 bytes at offset 48
      // need a record of at least 52.
      if (patch.at + patch.field->offset + FieldWidth(patch.field->form) <= record.size())
        StoreRaw(*patch.field, record.data() + patch.at, patch.value);
    });
    if (!Put(record.data(), record.size())) return false;
    if (node.size > record.size() &&
        !CopyFromInput(node.BodyStart() + record.size(), node.size - record.size()))
      return false;
    return (node.size & 1u) == 0 || PutZeroPad();
  }

  // A record (at most kLargestRecord bytes) with its patches, or a JUNK, at its new size.
  bool WriteResized(const ResizedChunk& resized) {
    const ChunkNode& node = tree_[resized.node];
    if (!EndRun() || !Put32(node.id) || !Put32(resized.size)) return false;
    if (resized.size > kLargestRecord) {
      if (!CopyFromInput(node.BodyStart(), resized.kept) || !EndRun() ||
          !PutZeros(resized.size - resized.kept))
        return false;
    } else {
      // Zero-filled, so that a record can grow: 40 kept bytes in a size of 56 leave 16 zeros,
      // where patches may still be stored.
      std::vector<unsigned char> record(resized.size, 0);
      if (!input_.file.ReadAt(node.BodyStart(), record.data(), resized.kept)) {
        readFailed_ = true;
        return false;
      }
      ForEachPatch(resized.node, [&](const FieldPatch& patch) {
        if (patch.at + patch.field->offset + FieldWidth(patch.field->form) <= record.size())
          StoreRaw(*patch.field, record.data() + patch.at, patch.value);
      });
      if (!Put(record.data(), record.size())) return false;
    }
    return (resized.size & 1u) == 0 || PutZeroPad();
  }

  // A JUNK of `size` bytes with its header, that moves the kept chunks after it to their
  // offsets in the input modulo the block.
  bool Filler(uint32_t size) {
    // The size given counts the header, so it must be at least 8: a filler of 4096 bytes has 4088
    // in its size field.
    return EndRun() && Put32(kJunkId) && Put32(size - static_cast<uint32_t>(kChunkHeaderSize)) &&
           PutZeros(size - kChunkHeaderSize);
  }

  bool PutZeros(uint64_t count) {
    static constexpr unsigned char kZeros[4096] = {};
    for (; count > 0; count -= std::min<uint64_t>(count, sizeof kZeros))
      if (!Put(kZeros, static_cast<size_t>(std::min<uint64_t>(count, sizeof kZeros)))) return false;
    return true;
  }

  bool HeaderChunk(uint32_t index) {
    if (Stopped()) return false;
    const ChunkNode& node = tree_[index];
    bool done = true;
    // The first case that holds decides. An omitted chunk writes nothing itself, yet a super index
    // placed after it is still written below.
    if (Omitted(plan_, index)) {
    } else if (const ResizedChunk* resized = ResizedOf(plan_, index)) {
      done = WriteResized(*resized);
    } else if (const int room = SuperIndexIn(plan_, index); room >= 0) {
      done = SuperIndex(static_cast<size_t>(room), index);
    } else if (node.IsList()) {
      // A damaged type is written as the one the list's place and chunks give it.
      done =
          EndRun() && ListHeader(node.id, HeaderChunkSize(tree_, plan_, index) - kChunkHeaderSize,
                                 ListTypeOf(tree_, index));
      // The list's size is already out, so the children must add up to what HeaderChunkSize
      // counted. WriteRestoredList moves row along the run it writes.
      for (uint32_t row = 0; done && row < tree_.ChildCount(index); ++row)
        done = RestoredRun(plan_, tree_.ChildAt(index, row)) > 0
                   ? WriteRestoredList(index, row)
                   : HeaderChunk(tree_.ChildAt(index, row));
    } else {
      done = Patched(index) ? WritePatched(index) : CopyChunk(index);
    }
    if (const int added = SuperIndexAfter(plan_, index); done && added >= 0)
      done = SuperIndex(static_cast<size_t>(added), kNoNode);
    return done;
  }

  // The chunks of `list` from `row` on that a lost list header held, in a LIST 'strl' again.
  bool WriteRestoredList(uint32_t list, uint32_t& row) {
    const uint32_t count = RestoredRun(plan_, tree_.ChildAt(list, row));
    // The sizes added take in headers and padding: a strh body of 56 and a strf body of 40 give 4
    // + 64 + 48 = 116.
    uint64_t body = kListTypeSize;
    for (uint32_t n = 0; n < count; ++n)
      body += HeaderChunkSize(tree_, plan_, tree_.ChildAt(list, row + n));
    bool done = EndRun() && ListHeader(kListId, body, kStrlType);
    for (uint32_t n = 0; done && n < count; ++n) done = HeaderChunk(tree_.ChildAt(list, row + n));
    // The caller's loop adds the last step: from row 2 a run of 3 leaves 4, and the loop goes on
    // at 5.
    row += count - 1;
    return done;
  }

  // The super index of a stream: where its standard index of each form lies.
  bool SuperIndex(size_t stream, uint32_t room) {
    // The room is the chunk whose place the index takes, or kNoNode when the index is added. The
    // body must hold an entry for each form with chunks of the stream; the rest stays zero.
    const uint64_t body = SuperIndexChunkBody(tree_, plan_, stream, room);
    std::vector<unsigned char> bytes(body, 0);
    uint32_t chunkId = 0, entries = 0;
    for (const CopyForm& form : Forms()) {
      if (stream >= form.streams.size()) break;
      const CopyStreamPart& part = form.streams[stream];
      // Forms without the stream take no entry, so the entries in use stay side by side: counts of
      // 300, 0 and 200 give two.
      if (part.count == 0) continue;
      chunkId = part.chunkId;
      unsigned char* entry = bytes.data() + kIndexHeaderSize + entries * kSuperIndexEntrySize;
      // The standard index is not written yet: its place comes from the layout, and Movi must put
      // it exactly there.
      StoreField(SuperIndexEntryField::qwOffset, entry, part.indexAt);
      StoreField(SuperIndexEntryField::dwSize, entry, StandardIndexSize(part));
      StoreField(SuperIndexEntryField::dwDuration, entry, Duration(stream, part));
      ++entries;
    }
    StoreField(IndxHeaderField::wLongsPerEntry, bytes.data(), kSuperIndexEntrySize / 4);
    StoreField(IndxHeaderField::bIndexType, bytes.data(), kIndexOfIndexes);
    StoreField(IndxHeaderField::nEntriesInUse, bytes.data(), entries);
    StoreField(IndxHeaderField::dwChunkId, bytes.data(), chunkId);
    return EndRun() && Put32(kIndxId) && Put32(static_cast<uint32_t>(body)) &&
           Put(bytes.data(), bytes.size());
  }

  // The samples of a stream of samples of one size, else its chunks (frames of video).
  uint64_t Duration(size_t stream, const CopyStreamPart& part) const {
    const uint32_t sampleSize = plan_.superIndexes[stream].sampleSize;
    return sampleSize != 0 ? part.bytes / sampleSize : part.count;
  }

  static uint32_t StandardIndexId(size_t stream) {
    const char id[4] = {'i', 'x', static_cast<char>('0' + stream / 10 % 10),
                        static_cast<char>('0' + stream % 10)};
    return MakeId(std::string_view(id, 4));
  }

  // A standard index of the chunks of one stream in one form: offsets from the form's 'movi'.
  bool StandardIndex(const CopyForm& form, size_t stream) {
    const CopyStreamPart& part = form.streams[stream];
    unsigned char header[kIndexHeaderSize] = {};
    StoreField(StandardIndexHeaderField::wLongsPerEntry, header, kStandardIndexEntrySize / 4);
    StoreField(StandardIndexHeaderField::bIndexType, header, kIndexOfChunks);
    StoreField(StandardIndexHeaderField::nEntriesInUse, header, part.count);
    StoreField(StandardIndexHeaderField::dwChunkId, header, part.chunkId);
    StoreField(StandardIndexHeaderField::qwBaseOffset, header, form.movi);
    if (!Put32(StandardIndexId(stream)) ||
        !Put32(static_cast<uint32_t>(StandardIndexSize(part) - kChunkHeaderSize)) ||
        !Put(header, sizeof header))
      return false;
    // The first chunk lies 12 bytes past form.movi and its entry says 20, where its data begins;
    // after a body of 101 and no filler, the next header lies at 122 and its entry says 130.
    uint64_t at = form.movi + kListHeaderSize;
    unsigned char entry[kStandardIndexEntrySize];
    size_t filler = 0;
    for (size_t k = form.first; k < form.end; ++k) {
      const uint32_t index = plan_.kept[k];
      const uint32_t size = KeptSize(plan_, tree_[index], index);
      at += FillerBefore(plan_, k, filler);
      if (IndexedStreamOf(plan_, tree_[index].id) == static_cast<int>(stream)) {
        StoreField(StandardIndexEntryField::dwOffset, entry, at + kChunkHeaderSize - form.movi);
        // The key-frame bit first: the size keeps it.
        StoreField(StandardIndexEntryField::keyFrame, entry, plan_.keyFrame[k] ? 0 : kNotKeyFrame);
        StoreField(StandardIndexEntryField::dwSize, entry, size);
        if (!Put(entry, sizeof entry)) return false;
      }
      // Chunks of other streams count too, or every later offset would be too small.
      at += kChunkHeaderSize + Padded(size);
    }
    return true;
  }

  bool Movi(size_t f) {
    const CopyForm& form = Forms()[f];
    if (!EndRun() || !ListHeader(kListId, form.moviBody, kMoviType)) return false;
    size_t filler = 0;
    for (size_t k = form.first; k < form.end; ++k) {
      if (Stopped()) return false;
      if (const uint32_t size = FillerBefore(plan_, k, filler); size > 0 && !Filler(size))
        return false;
      if (!CopyChunk(plan_.kept[k])) return false;
    }
    // The indexes go through the buffer, so the last run of chunks has to be out first.
    if (!EndRun()) return false;
    for (size_t s = 0; OpenDml() && s < form.streams.size(); ++s)
      if (form.streams[s].count > 0 && !StandardIndex(form, s)) return false;
    return true;
  }

  bool Idx1() {
    const CopyForm& form = Forms()[0];
    // The size goes out before the entries, so idx1Entries has to equal the number of this form's
    // kept chunks that InIdx1 takes.
    if (!Put32(kIdx1Id) || !Put32(static_cast<uint32_t>(form.idx1Entries * kIdx1EntrySize)))
      return false;
    // Offsets count from the 'movi' type, as the published layout has it.
    uint64_t at = kListTypeSize;
    unsigned char entry[kIdx1EntrySize];
    size_t filler = 0;
    for (size_t k = form.first; k < form.end; ++k) {
      const ChunkNode& node = tree_[plan_.kept[k]];
      const uint32_t size = KeptSize(plan_, node, plan_.kept[k]);
      at += FillerBefore(plan_, k, filler);
      if (InIdx1(node.id)) {
        StoreField(Idx1EntryField::ckid, entry, node.id);
        // Here the flag marks key frames, whereas a standard index marks the chunks that are not.
        StoreField(Idx1EntryField::dwFlags, entry, plan_.keyFrame[k] ? kIdx1KeyFrameFlag : 0);
        // Points at the chunk's header, not its data: the first says 4 and, after a body of 101
        // and no filler, the next says 4 + 8 + 102 = 114.
        StoreField(Idx1EntryField::dwChunkOffset, entry, at);
        StoreField(Idx1EntryField::dwChunkLength, entry, size);
        if (!Put(entry, sizeof entry)) return false;
      }
      at += kChunkHeaderSize + Padded(size);
    }
    return true;
  }

  bool FormChunks() {
    for (const uint32_t index : plan_.formChunks) {
      if (index == plan_.movi) {
        // The idx1 describes only the first form and directly follows its movi, wherever movi
        // stands among the form's chunks.
        if (!Movi(0) || !Idx1()) return false;
      } else if (!HeaderChunk(index)) {
        return false;
      }
    }
    // A run left pending by the last header chunk has to go out here, as Run goes on with new
    // bytes or a plain Flush.
    return EndRun();
  }

  const MendInput& input_;
  const ChunkTree& tree_;
  int inputFd_;
  const MendPlan& plan_;
  MendSink& sink_;
  const MendWriteOptions& options_;
  std::vector<AtNode> patches_, blanked_;
  std::vector<unsigned char> buffer_;
  // The pending run of input bytes; a length of 0 means there is none.
  uint64_t runStart_ = 0;
  uint64_t runLength_ = 0;
  uint64_t written_ = 0;
  uint64_t total_ = 0;
  bool stopped_ = false;
  bool readFailed_ = false;
};

}  // namespace

MendWriteResult WriteMend(const MendInput& input, int inputFd, const MendPlan& plan, MendSink& sink,
                          const MendWriteOptions& options) {
  return Writer(input, inputFd, plan, sink, options).Run();
}

}  // namespace brisquen
