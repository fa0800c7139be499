/*
 * Works out every size of the mended form from the plan, then writes the form front to back in one
 * pass, since a sink can only append. Small pieces gather in buffer_, while ranges taken over from
 * the input gather as one pending run that always comes after the buffered bytes. EndRun therefore
 * flushes the buffer before it copies, and a run has to be ended before anything new is put into
 * the buffer. The size methods and the writing methods must agree byte for byte, or the headers
 * would be wrong.
 */
#include "structure/MendWriter.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "decoders/AviRecords.h"
#include "decoders/LittleEndian.h"
#include "structure/ChunkIds.h"

namespace brisquen {

namespace {

constexpr uint32_t kIdx1Id = MakeId("idx1");
constexpr uint32_t kJunkId = MakeId("JUNK");
constexpr uint32_t kKeyFrameFlag = 0x10;  // AVIIF_KEYFRAME
constexpr size_t kBufferSize = 1 << 20;
constexpr size_t kIdx1EntrySize = 16;
// The largest body a RIFF form's 32-bit size can give.
constexpr uint64_t kMostFormBody = std::numeric_limits<uint32_t>::max();

class Writer {
 public:
  Writer(const MendInput& input, int inputFd, const MendPlan& plan, MendSink& sink,
         const MendWriteOptions& options)
      : input_(input),
        tree_(input.tree),
        inputFd_(inputFd),
        plan_(plan),
        sink_(sink),
        options_(options) {}

  MendWriteResult Run() {
    MendWriteResult result;
    // The 4 is the form type. A plan with only a movi that keeps one indexed chunk of 5 bytes
    // gives 4 + 8 + 6 = 18 for the movi body and 16 for idx1, so 8 + 18 + 8 + 16 = 50 of contents
    // and a file of 62 bytes.
    const uint64_t formBody = 4 + FormContents();
    result.size = 8 + formBody;
    // Tested before the first byte goes out, so a form that is too large leaves the sink
    // untouched. It also keeps the 32-bit casts of the inner sizes and offsets lossless, since
    // none exceeds the form's.
    if (formBody > kMostFormBody) {
      result.end = MendWriteEnd::TooLarge;
      result.problem = "the copy would pass the 4 GiB that one RIFF form can hold";
      return result;
    }
    total_ = result.size;
    buffer_.reserve(kBufferSize);
    // The final Flush is needed because EndRun returns early when no run is pending, which leaves
    // the end of idx1 in the buffer.
    const bool done = ListHeader(kRiffId, formBody, kAviForm) && FormChunks() && Flush();
    if (done) {
      result.end = MendWriteEnd::Written;
    } else if (stopped_) {
      result.end = MendWriteEnd::Stopped;
    } else {
      result.end = MendWriteEnd::Failed;
      // readFailed_ covers only the records read here for patching; a read that fails inside a
      // sink's Copy is described by the sink.
      result.problem = readFailed_ ? "reading the input failed" : sink_.Failure();
    }
    return result;
  }

 private:
  // Widened before adding, so that 0xFFFFFFFF becomes 0x100000000 and not 0.
  static uint64_t Padded(uint32_t size) { return uint64_t{size} + (size & 1u); }

  // The bytes a header chunk takes in the copy, with its header and pad byte.
  uint64_t HeaderChunkSize(uint32_t index) const {
    const ChunkNode& node = tree_[index];
    if (!node.IsList()) return 8 + Padded(node.size);
    // Id, size and type. The list's size is summed anew from its children, so bytes between them
    // in the input are neither counted nor written.
    uint64_t size = 12;
    for (uint32_t row = 0; row < tree_.ChildCount(index); ++row)
      size += HeaderChunkSize(tree_.ChildAt(index, row));
    return size;
  }

  // Kept chunks whose id names no stream get no idx1 entry, though they still take up room in
  // movi.
  bool Indexed(uint32_t index) const { return StreamOfDataChunk(tree_[index].id) >= 0; }

  uint64_t MoviBody() const {
    uint64_t size = 4;
    for (const uint32_t index : plan_.kept) size += 8 + Padded(tree_[index].size);
    return size;
  }

  uint64_t Idx1Body() const {
    uint64_t entries = 0;
    for (const uint32_t index : plan_.kept) entries += Indexed(index) ? 1 : 0;
    return entries * kIdx1EntrySize;
  }

  uint64_t FormContents() const {
    uint64_t size = 0;
    // The new idx1 directly follows movi and is counted with it, as FormChunks writes the two
    // together.
    for (const uint32_t index : plan_.formChunks)
      size += index == plan_.movi ? 8 + MoviBody() + 8 + Idx1Body() : HeaderChunkSize(index);
    return size;
  }

  bool Stopped() {
    // Remembered so that Run can tell a stop from a failure, as both come back as false. Without a
    // stop flag the writing cannot be stopped.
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

  bool Put(const unsigned char* bytes, size_t count) {
    // Flushing first keeps the order and keeps the buffer within its reserved size.
    if (buffer_.size() + count > kBufferSize && !Flush()) return false;
    // The buffer is empty by now, so a piece this large can go to the sink directly without
    // overtaking anything.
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
    // A chunk of 10 bytes at offset 100 makes a run up to 118; a chunk at 118 extends it, while
    // one at 200 ends it and starts another.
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
    // The buffered bytes were put before the run began, so they have to reach the sink first.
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
    // Nodes are in file order, so the next one is the only one that can begin where this chunk
    // ends.
    return index + 1 >= tree_.Size() || tree_[index + 1].offset != node.End();
  }

  // A chunk copied as it stands, header and body, with its pad byte.
  bool CopyChunk(uint32_t index) {
    const ChunkNode& node = tree_[index];
    if ((node.size & 1u) == 0 || InputHasPadByte(index))
      return CopyFromInput(node.offset, node.PaddedEnd() - node.offset);
    // For a chunk of 5 bytes at offset 100 with another at 113, only 13 bytes are copied and a
    // zero is added. Copying up to the padded end would take the first byte of the next chunk as
    // padding.
    return CopyFromInput(node.offset, node.End() - node.offset) && PutZeroPad();
  }

  bool Patched(uint32_t index) const {
    for (const FieldPatch& patch : plan_.patches)
      if (patch.node == index) return true;
    return std::find(plan_.blanked.begin(), plan_.blanked.end(), index) != plan_.blanked.end();
  }

  // A header record with its counts made true, or an old index written as JUNK.
  bool WritePatched(uint32_t index) {
    const ChunkNode& node = tree_[index];
    // The zeros serve as the pad byte and, for a blanked chunk, as the whole body. The size stays
    // that of the input, so the sizes already written in the enclosing headers hold.
    std::vector<unsigned char> body(Padded(node.size), 0);
    const bool blanked =
        std::find(plan_.blanked.begin(), plan_.blanked.end(), index) != plan_.blanked.end();
    if (!blanked) {
      if (!input_.file.ReadAt(node.BodyStart(), body.data(), node.size)) {
        readFailed_ = true;
        return false;
      }
      // Laid over the bytes just read, so that fields without a patch keep their input values.
      for (const FieldPatch& patch : plan_.patches)
        if (patch.node == index) StoreRaw(*patch.field, body.data(), patch.value);
    }
    return EndRun() && Put32(blanked ? kJunkId : node.id) && Put32(node.size) &&
           Put(body.data(), body.size());
  }

  bool HeaderChunk(uint32_t index) {
    if (Stopped()) return false;
    const ChunkNode& node = tree_[index];
    if (node.IsList()) {
      if (!EndRun() || !ListHeader(node.id, HeaderChunkSize(index) - 8, node.type)) return false;
      for (uint32_t row = 0; row < tree_.ChildCount(index); ++row)
        if (!HeaderChunk(tree_.ChildAt(index, row))) return false;
      return true;
    }
    return Patched(index) ? WritePatched(index) : CopyChunk(index);
  }

  bool Movi() {
    if (!ListHeader(kListId, MoviBody(), kMoviType)) return false;
    for (const uint32_t index : plan_.kept)
      if (Stopped() || !CopyChunk(index)) return false;
    // Idx1 writes through the buffer, so the last run of chunks has to be out before it starts.
    return EndRun();
  }

  bool Idx1() {
    if (!Put32(kIdx1Id) || !Put32(static_cast<uint32_t>(Idx1Body()))) return false;
    // Offsets count from the 'movi' type, as the published layout has it.
    uint64_t at = 4;
    unsigned char entry[kIdx1EntrySize];
    const auto& fields = kIdx1Entry.fields;
    for (size_t k = 0; k < plan_.kept.size(); ++k) {
      const ChunkNode& node = tree_[plan_.kept[k]];
      if (Indexed(plan_.kept[k])) {
        // The fields are taken by position: id, flags, offset, size. The flags are written afresh,
        // with no bit but the key-frame one.
        StoreRaw(fields[0], entry, node.id);
        StoreRaw(fields[1], entry, plan_.keyFrame[k] ? kKeyFrameFlag : 0);
        StoreRaw(fields[2], entry, at);
        StoreRaw(fields[3], entry, node.size);
        if (!Put(entry, sizeof entry)) return false;
      }
      // Advances for chunks without an entry too. After a first chunk of 5 bytes at 4, the next
      // one is at 4 + 8 + 6 = 18.
      at += 8 + Padded(node.size);
    }
    return true;
  }

  bool FormChunks() {
    for (const uint32_t index : plan_.formChunks) {
      if (index == plan_.movi) {
        if (!EndRun() || !Movi() || !Idx1()) return false;
      } else if (!HeaderChunk(index)) {
        return false;
      }
    }
    return EndRun();
  }

  const MendInput& input_;
  const ChunkTree& tree_;
  int inputFd_;
  const MendPlan& plan_;
  MendSink& sink_;
  const MendWriteOptions& options_;
  std::vector<unsigned char> buffer_;
  uint64_t runStart_ = 0;
  uint64_t runLength_ = 0;
  uint64_t written_ = 0;
  uint64_t total_ = 0;
  bool stopped_ = false;
  bool readFailed_ = false;
};

}  // namespace

// Unless the result is Written, the sink may hold part of a copy, which is left to the caller to
// discard.
MendWriteResult WriteMend(const MendInput& input, int inputFd, const MendPlan& plan, MendSink& sink,
                          const MendWriteOptions& options) {
  return Writer(input, inputFd, plan, sink, options).Run();
}

}  // namespace brisquen
