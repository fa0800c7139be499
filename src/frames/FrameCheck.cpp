#include "frames/FrameCheck.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>

#include "checks/CheckRules.h"
#include "decoders/ChunkIds.h"
#include "frames/ByteBlocks.h"
#include "frames/DecodePool.h"
#include "frames/FrameFindings.h"
#include "frames/FrameRuns.h"
#include "frames/StreamCodec.h"

namespace brisquen {

namespace {

// A frame larger than this is not read: no picture a camera or a screen makes comes near it,
// and a hostile size would ask for gigabytes.
constexpr uint32_t kMaxFrame = 256 * 1024 * 1024;

void Unchecked(Checking& checking, const StreamFormat& stream, const std::string& why) {
  const uint32_t node = stream.strh != kNoNode ? stream.strh : stream.strf;
  if (node == kNoNode) return;
  const uint32_t code = stream.video ? stream.compression : stream.formatTag;
  checking.Found(FindingKind::FrameUnchecked, Severity::Warning, checking.tree[node].offset, node,
                 HeaderPlace(checking.tree[node].offset), [&] {
                   const std::string codec =
                       stream.video ? IdLabel(code) : "format tag " + std::to_string(code);
                   return "frames of " + codec + " (stream " + std::to_string(stream.number) +
                          ") are not checked: " + why;
                 });
}

// One stream as the check goes through it. The runs of its frames are decoded on the pool's
// threads, each writing the facts of its own frames only.
struct StreamWork {
  const StreamFormat& format;
  const StreamFrames& frames;
  int codec;
  std::vector<FrameFacts> facts;
  DecodedForm form;  // from the first run
  std::vector<FrameRun> runs;
};

// The frame's bytes, for the frames [first, end) of a run: empty for one not to decode.
using FrameBytes = std::function<std::span<const unsigned char>(size_t frame)>;

// Decodes the frames [first, end) of a stream with a decoder of its own; their facts go to
// `out` (the first frame's first).
// `lasting`: the bytes outlive the decoder, which may then hold on to them rather than copy.
void DecodeRange(const StreamWork& work, size_t first, size_t end, const FrameBytes& bytesOf,
                 bool lasting, const std::atomic<bool>* stop, std::span<FrameFacts> out,
                 DecodedForm* form, FrameProgress* progress = nullptr) {
  std::string why;
  const std::unique_ptr<FrameDecoder> decoder = FrameDecoder::Open(work.format, work.codec, why);
  if (!decoder) return;
  std::vector<FrameAnswer> answers(end - first);
  for (size_t k = 0; k < answers.size(); ++k) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) break;
    const std::span<const unsigned char> bytes = bytesOf(first + k);
    if (bytes.empty()) continue;
    const FrameChunk& frame = work.frames.frames[first + k];
    out[k].checked = true;
    decoder->Decode(k, bytes, frame.index == kNoNode || frame.indexKey, lasting, answers);
    if (progress != nullptr) progress->decoded.fetch_add(1, std::memory_order_relaxed);
  }
  decoder->Finish(answers.size() - 1, answers);
  for (size_t k = 0; k < answers.size(); ++k) out[k].answer = std::move(answers[k]);
  if (form != nullptr) *form = decoder->Form();
}

// Reads frames on the checking's thread, the one that reads the file.
class FrameReader {
 public:
  explicit FrameReader(Checking& checking) : checking_(checking) {}

  // A chunk the structure reading found whole, of a size that can be read.
  bool Readable(const FrameChunk& frame) const {
    const ChunkNode& node = checking_.tree[frame.node];
    return frame.size > 0 && !node.badSize && node.End() <= checking_.fileSize &&
           frame.size <= kMaxFrame;
  }
  // Reads a frame's bytes to `out`, and kFramePadding zeros after them; false when it is not
  // to be decoded (a frame the writer dropped, or one that cannot be read).
  bool Read(const FrameChunk& frame, unsigned char* out) {
    if (!checking_.bodies.File().ReadAt(frame.offset + kChunkHeaderSize, out, frame.size))
      return false;
    std::fill_n(out + frame.size, kFramePadding, 0);
    return true;
  }

 private:
  Checking& checking_;
};

// The bytes of a run's frames, read at once to be decoded on another thread. They are not
// set to zero before they are read: a gigabyte of raw video would be written twice.
struct RunBytes {
  static constexpr size_t kNone = std::numeric_limits<size_t>::max();
  ByteBlocks::Block block;
  std::vector<size_t> at;  // by frame from the run's first, kNone for none
  size_t first = 0;

  FrameBytes View(const StreamWork& work) const {
    return [this, &work](size_t frame) -> std::span<const unsigned char> {
      const size_t at = this->at[frame - first];
      if (at == kNone) return {};
      return {block.bytes.get() + at, work.frames.frames[frame].size};
    };
  }
};

RunBytes ReadRun(FrameReader& reader, ByteBlocks& blocks, const StreamWork& work,
                 const FrameRun& run) {
  RunBytes read;
  read.first = run.first;
  read.block = blocks.Take(run.bytes + (run.end - run.first) * kFramePadding);
  size_t used = 0;
  for (size_t i = run.first; i < run.end; ++i) {
    const FrameChunk& frame = work.frames.frames[i];
    const bool got = reader.Readable(frame) && reader.Read(frame, read.block.bytes.get() + used);
    read.at.push_back(got ? used : RunBytes::kNone);
    if (got) used += frame.size + kFramePadding;
  }
  return read;
}

// A run whose answers may not be those of a decoder that came from the frames before: its
// first frame is no key frame, or the decoder found damage where a reference may have been
// missing.
bool NeedsFramesBefore(const StreamWork& work, const FrameRun& run) {
  if (work.facts[run.first].answer.key == false) return true;
  for (size_t i = run.first; i < run.end; ++i)
    if (work.facts[i].answer.Damaged()) return true;
  return false;
}

class FrameChecking {
 public:
  FrameChecking(Checking& checking, const std::vector<StreamFormat>& formats,
                const std::vector<StreamFrames>& frames, FrameProgress* progress)
      : checking_(checking), reader_(checking), progress_(progress) {
    for (size_t s = 0; s < formats.size(); ++s) Prepare(formats[s], frames[s]);
    uint64_t total = 0;
    for (const StreamWork& work : works_)
      if (!IsPcm(work.codec) && !work.runs.empty()) total += work.facts.size();
    if (progress_ != nullptr) progress_->total = total;
  }

  void Run(std::vector<FrameRecord>* records) {
    DecodeEveryRun();
    for (StreamWork& work : works_) {
      DecodeAgainAfterTheirKeyFrames(work);
      FindForeignBytes(work);
    }
    for (StreamWork& work : works_) {
      const StreamCheck check{work.format, work.frames, work.facts, work.codec, work.form};
      if (!checking_.Stopped() && !work.runs.empty()) {
        FindDamagedFrames(checking_, check);
        FindKeyFrameFlags(checking_, check);
        FindFormatFaults(checking_, check);
      }
      if (records != nullptr) Record(check, *records);
    }
  }

 private:
  void Prepare(const StreamFormat& format, const StreamFrames& frames) {
    if (!format.video && !format.audio) return;
    const int codec = CodecOfStream(format);
    std::string why = "no decoder";
    if (codec == 0 || (!IsPcm(codec) && !FrameDecoder::Open(format, codec, why))) {
      Unchecked(checking_, format, why);
      works_.push_back(
          {format, frames, codec, std::vector<FrameFacts>(frames.frames.size()), {}, {}});
      return;
    }
    StreamWork& work = works_.emplace_back(
        StreamWork{format, frames, codec, std::vector<FrameFacts>(frames.frames.size()), {}, {}});
    if (IsPcm(codec)) {
      for (size_t i = 0; i < frames.frames.size(); ++i) {
        const FrameChunk& frame = frames.frames[i];
        work.facts[i].checked = reader_.Readable(frame);
        work.facts[i].wholeBlocks = format.blockAlign == 0 || frame.size % format.blockAlign == 0;
      }
      work.runs.push_back({0, 0, 0});  // checked, with nothing to decode
      return;
    }
    work.runs = SplitIntoRuns(frames, format.video);
  }

  void DecodeEveryRun() {
    DecodePool pool;
    const std::atomic<bool>* stop = checking_.stop;
    for (StreamWork& work : works_) {
      if (IsPcm(work.codec)) continue;
      for (size_t r = 0; r < work.runs.size() && !checking_.Stopped(); ++r) {
        const FrameRun run = work.runs[r];
        DecodedForm* const form = r == 0 ? &work.form : nullptr;
        const std::span<FrameFacts> out(work.facts.data() + run.first, run.end - run.first);
        if (run.bytes > DecodePool::kBudget) {
          // A run too large to hold is decoded here, a frame at a time.
          DecodeRange(work, run.first, run.end, OneAtATime(work), false, stop, out, form,
                      progress_);
          continue;
        }
        auto bytes = std::make_shared<RunBytes>(ReadRun(reader_, blocks_, work, run));
        pool.Add(
            [this, &work, run, bytes, stop, out, form] {
              DecodeRange(work, run.first, run.end, bytes->View(work), true, stop, out, form,
                          progress_);
              blocks_.Give(std::move(bytes->block));
            },
            run.bytes);
      }
    }
    pool.Wait();
  }

  FrameBytes OneAtATime(const StreamWork& work) {
    return [this, &work](size_t frame) -> std::span<const unsigned char> {
      const FrameChunk& chunk = work.frames.frames[frame];
      if (!reader_.Readable(chunk)) return {};
      buffer_.resize(chunk.size + kFramePadding);
      if (!reader_.Read(chunk, buffer_.data())) return {};
      return {buffer_.data(), chunk.size};
    };
  }

  // Each run that needs them is decoded again with the run before it, as one decoder going
  // through the stream would have it.
  void DecodeAgainAfterTheirKeyFrames(StreamWork& work) {
    for (size_t r = 1; r < work.runs.size() && !checking_.Stopped(); ++r) {
      const FrameRun before = work.runs[r - 1], run = work.runs[r];
      if (!NeedsFramesBefore(work, run)) continue;
      std::vector<FrameFacts> again(run.end - before.first);
      DecodeRange(work, before.first, run.end, OneAtATime(work), false, checking_.stop, again,
                  nullptr);
      std::move(again.begin() + static_cast<std::ptrdiff_t>(run.first - before.first), again.end(),
                work.facts.begin() + static_cast<std::ptrdiff_t>(run.first));
    }
  }

  // The zeros or text in the damaged frames, read again: few frames are, and looking through
  // every frame's bytes would cost as much as reading them.
  void FindForeignBytes(StreamWork& work) {
    const FrameBytes bytesOf = OneAtATime(work);
    for (size_t i = 0; i < work.facts.size() && !checking_.Stopped(); ++i) {
      if (!work.facts[i].answer.Damaged()) continue;
      const std::span<const unsigned char> bytes = bytesOf(i);
      if (!bytes.empty())
        work.facts[i].foreign =
            FindForeignRun(bytes, work.frames.frames[i].offset + kChunkHeaderSize);
    }
  }

  static void Record(const StreamCheck& check, std::vector<FrameRecord>& records) {
    for (size_t i = 0; i < check.facts.size(); ++i) {
      const FrameChunk& frame = check.frames.frames[i];
      const FrameFacts& facts = check.facts[i];
      records.push_back(
          {frame.offset, i, StreamTime(check.format, i, frame.bytesBefore), check.format.number,
           frame.index != kNoNode ? std::optional<bool>(frame.indexKey) : std::nullopt,
           facts.answer.key, facts.checked,
           facts.checked && !facts.answer.Damaged() && facts.wholeBlocks});
    }
  }

  Checking& checking_;
  FrameReader reader_;
  FrameProgress* progress_;
  ByteBlocks blocks_;
  std::vector<unsigned char> buffer_;
  // A deque: the pool's jobs hold references to the streams.
  std::deque<StreamWork> works_;
};

}  // namespace

void CheckFrames(Checking& checking, std::vector<FrameRecord>* records, FrameProgress* progress) {
  const std::vector<StreamFormat> formats = ReadStreamFormats(checking.tree, checking.bodies);
  const std::vector<StreamFrames> frames = FindStreamFrames(checking, formats);
  FrameChecking(checking, formats, frames, progress).Run(records);
  if (records != nullptr)
    std::stable_sort(
        records->begin(), records->end(),
        [](const FrameRecord& a, const FrameRecord& b) { return a.offset < b.offset; });
}

}  // namespace brisquen
