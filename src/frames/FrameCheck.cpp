#include "frames/FrameCheck.h"

#include <algorithm>

#include "decoders/ChunkIds.h"
#include "frames/FrameFindings.h"
#include "frames/StreamCodec.h"
#include "structure/CheckRules.h"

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
                 [&] {
                   const std::string codec =
                       stream.video ? IdLabel(code) : "format tag " + std::to_string(code);
                   return "frames of " + codec + " (stream " + std::to_string(stream.number) +
                          ") are not checked: " + why;
                 });
}

// Reads each frame and hands it to the decoder, or for PCM checks its size.
class StreamDecode {
 public:
  StreamDecode(Checking& checking, const StreamFormat& format, const StreamFrames& frames,
               int codec)
      : checking_(checking),
        format_(format),
        frames_(frames),
        codec_(codec),
        facts_(frames.frames.size()) {}

  // False when the stream could not be checked (said as a finding).
  bool Run(DecodedForm& form) {
    if (IsPcm(codec_)) {
      for (size_t i = 0; i < facts_.size(); ++i) CheckBlocks(i);
      return true;
    }
    std::string why;
    decoder_ = FrameDecoder::Open(format_, codec_, why);
    if (!decoder_) {
      Unchecked(checking_, format_, why);
      return false;
    }
    std::vector<FrameAnswer> answers(facts_.size());
    for (size_t i = 0; i < facts_.size() && !checking_.Stopped(); ++i) DecodeFrame(i, answers);
    decoder_->Finish(answers);
    for (size_t i = 0; i < facts_.size(); ++i) {
      facts_[i].answer = std::move(answers[i]);
      if (!facts_[i].answer.Damaged()) facts_[i].zeros.reset();
    }
    form = decoder_->Form();
    return true;
  }
  const std::vector<FrameFacts>& Facts() const { return facts_; }

 private:
  void CheckBlocks(size_t i) {
    const FrameChunk& frame = frames_.frames[i];
    facts_[i].checked = Readable(frame);
    facts_[i].wholeBlocks = format_.blockAlign == 0 || frame.size % format_.blockAlign == 0;
  }

  // A chunk the structure reading found whole, of a size that can be read.
  bool Readable(const FrameChunk& frame) const {
    const ChunkNode& node = checking_.tree[frame.node];
    return !node.badSize && node.End() <= checking_.fileSize && frame.size <= kMaxFrame;
  }

  void DecodeFrame(size_t i, std::vector<FrameAnswer>& answers) {
    const FrameChunk& frame = frames_.frames[i];
    // A chunk of no bytes is a frame the writer dropped: the one before it is shown again.
    if (frame.size == 0 || !Readable(frame)) return;
    buffer_.assign(frame.size + kFramePadding, 0);
    const uint64_t body = frame.offset + kChunkHeaderSize;
    if (!checking_.bodies.File().ReadAt(body, buffer_.data(), frame.size)) return;
    const std::span<const unsigned char> bytes(buffer_.data(), frame.size);
    facts_[i].checked = true;
    decoder_->Decode(i, bytes, frame.index == kNoNode || frame.indexKey, answers);
    // The zeros are looked for while the bytes are at hand: whether the frame is damaged may
    // only come out later, with a picture held back.
    facts_[i].zeros = FindZeroRun(bytes, body);
  }

  Checking& checking_;
  const StreamFormat& format_;
  const StreamFrames& frames_;
  int codec_;
  std::vector<FrameFacts> facts_;
  std::unique_ptr<FrameDecoder> decoder_;
  std::vector<unsigned char> buffer_;
};

void Record(const StreamCheck& check, std::vector<FrameRecord>& records) {
  for (size_t i = 0; i < check.facts.size(); ++i) {
    const FrameChunk& frame = check.frames.frames[i];
    const FrameFacts& facts = check.facts[i];
    records.push_back({frame.offset, i, StreamTime(check.format, i, frame.bytesBefore),
                       check.format.number,
                       frame.index != kNoNode ? std::optional<bool>(frame.indexKey) : std::nullopt,
                       facts.answer.key, facts.checked,
                       facts.checked && !facts.answer.Damaged() && facts.wholeBlocks});
  }
}

}  // namespace

void CheckFrames(Checking& checking, std::vector<FrameRecord>* records) {
  const std::vector<StreamFormat> formats = ReadStreamFormats(checking.tree, checking.bodies);
  const std::vector<StreamFrames> frames = FindStreamFrames(checking, formats);
  for (size_t s = 0; s < formats.size() && !checking.Stopped(); ++s) {
    const StreamFormat& format = formats[s];
    if (!format.video && !format.audio) continue;
    const int codec = CodecOfStream(format);
    if (codec == 0) {
      Unchecked(checking, format, "no decoder");
      continue;
    }
    StreamDecode decode(checking, format, frames[s], codec);
    DecodedForm form;
    const bool decoded = decode.Run(form);
    const StreamCheck check{format, frames[s], decode.Facts(), codec, form};
    if (decoded) {
      FindDamagedFrames(checking, check);
      FindKeyFrameFlags(checking, check);
      FindFormatFaults(checking, check);
    }
    if (records != nullptr) Record(check, *records);
  }
  if (records != nullptr)
    std::stable_sort(
        records->begin(), records->end(),
        [](const FrameRecord& a, const FrameRecord& b) { return a.offset < b.offset; });
}

}  // namespace brisquen
