/*
 * Finds the frame a chunk holds, decodes it and turns the result into scaled pixels, a waveform or
 * words. Draw prepares the file and the streams' frame lists on first use and keeps them for later
 * calls, while each call opens its own decoder. Video is decoded as a run of frames around the
 * wanted one, sound as a single chunk. The decoder's output callback fills the picture or the
 * samples, and the answer kept for the wanted frame decides whether words replace them.
 */
#include "frames/ChunkPictures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "decoders/ChunkIds.h"
#include "decoders/TextBytes.h"
#include "frames/CodecFunctions.h"
#include "frames/CodecKeyFrames.h"
#include "frames/CodecLibrary.h"
#include "frames/DecoderWords.h"
#include "frames/FrameDecoder.h"
#include "frames/StreamCodec.h"
#include "frames/StreamFrames.h"

namespace brisquen {

namespace {

// The most frames decoded to reach one: a run between key frames is seldom longer, and one
// that is, is shown from this far back (with what the missing references leave).
constexpr size_t kMostFramesBefore = 600;
// Pictures held back for reordering come out this many frames later at most.
constexpr size_t kMostFramesAfter = 16;

// Each full-range format stands beside the plain one of the same layout; Scale passes on the
// second and tells the range separately.
constexpr std::pair<AVPixelFormat, AVPixelFormat> kFullRangeFormats[] = {
    {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P}, {AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV422P},
    {AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUV444P}, {AV_PIX_FMT_YUVJ440P, AV_PIX_FMT_YUV440P},
    {AV_PIX_FMT_YUVJ411P, AV_PIX_FMT_YUV411P},
};

// Keeps the frame's proportions by taking the smaller of the two ratios: 640x480 in 320x300 gives
// 0.5, so 320x240. Smaller frames are enlarged. On an early return the kind stays as it was, which
// Draw takes as no picture.
void Scale(const AVFrame& frame, int width, int height, ChunkPicture& picture) {
  if (frame.width <= 0 || frame.height <= 0) return;
  const double fit = std::min(static_cast<double>(width) / frame.width,
                              static_cast<double>(height) / frame.height);
  const int w = std::max(1, static_cast<int>(frame.width * fit));
  const int h = std::max(1, static_cast<int>(frame.height * fit));
  // The scaler's words are not the frame's.
  DecoderWords unheard;
  WordsOfFrame quiet(unheard);
  // Motion JPEG's pictures use the full range of values, which the scaler is told apart from
  // the pixel format it has for them.
  auto format = static_cast<AVPixelFormat>(frame.format);
  bool fullRange = frame.color_range == AVCOL_RANGE_JPEG;
  for (const auto& [full, plain] : kFullRangeFormats)
    if (format == full) {
      format = plain;
      fullRange = true;
    }
  SwsContext* scaler =
      Codec().sws_getContext(frame.width, frame.height, format, w, h, AV_PIX_FMT_BGRA, SWS_BILINEAR,
                             nullptr, nullptr, nullptr);
  if (scaler == nullptr) return;
  // Both ranges are set to full, source and destination; the last three values leave brightness,
  // contrast and saturation unchanged.
  if (fullRange) {
    const int* const coefficients = Codec().sws_getCoefficients(SWS_CS_DEFAULT);
    Codec().sws_setColorspaceDetails(scaler, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
  }
  picture.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  // BGRA bytes read as a little-endian 32-bit number give the 0xAARRGGBB that ChunkPicture
  // promises.
  uint8_t* const planes[4] = {reinterpret_cast<uint8_t*>(picture.pixels.data()), nullptr, nullptr,
                              nullptr};
  const int strides[4] = {w * 4, 0, 0, 0};
  Codec().sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
  Codec().sws_freeContext(scaler);
  picture.kind = ChunkPicture::Kind::Picture;
  picture.width = w;
  picture.height = h;
}

// The first channel's sample at `i`, from -1 to 1.
float Sample(const AVFrame& frame, int i) {
  const auto format = static_cast<AVSampleFormat>(frame.format);
  // Planar sound has a plane for each channel, so samples lie side by side; packed sound
  // interleaves them, so in stereo sample 3 is at position 6.
  const int step = Codec().av_sample_fmt_is_planar(format) ? 1 : frame.ch_layout.nb_channels;
  const uint8_t* const data = frame.extended_data[0];
  const int at = i * step;
  // Asking for the packed form lets one case serve both layouts of a sample type.
  switch (Codec().av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
      // Unsigned 8-bit sound has its silence at 128, so 0 becomes -1.
      return (data[at] - 128) / 128.0f;
    case AV_SAMPLE_FMT_S16:
      return reinterpret_cast<const int16_t*>(data)[at] / 32768.0f;
    case AV_SAMPLE_FMT_S32:
      return static_cast<float>(reinterpret_cast<const int32_t*>(data)[at] / 2147483648.0);
    case AV_SAMPLE_FMT_FLT:
      return reinterpret_cast<const float*>(data)[at];
    case AV_SAMPLE_FMT_DBL:
      return static_cast<float>(reinterpret_cast<const double*>(data)[at]);
    default:
      return 0;
  }
}

std::string WordsOf(const FrameAnswer& answer) {
  std::string text;
  for (const std::string& line : answer.words) {
    if (!text.empty()) text += '\n';
    AppendVisible(text, TextAsUtf8(line));
  }
  return text.empty() ? "the decoder gives no picture of this frame" : text;
}

}  // namespace

// Each of the first three members is built on the one before it, and destruction runs in reverse,
// so keep this order.
struct ChunkPictures::Streams {
  TByteFile file;
  std::unique_ptr<SizedFile> sized;
  std::unique_ptr<ChunkBodies> bodies;
  std::vector<StreamFormat> formats;
  std::vector<StreamFrames> frames;
};

ChunkPictures::ChunkPictures(const std::string& path, ChunkTree&& tree)
    : path_(path), tree_(std::move(tree)) {}

// Defined here because the unique_ptr must see the whole of Streams to delete it.
ChunkPictures::~ChunkPictures() = default;

bool ChunkPictures::Prepare() {
  if (streams_) return true;
  auto streams = std::make_unique<Streams>();
  if (!streams->file.Open(path_)) return false;
  const int64_t size = streams->file.Size();
  if (size < 0) return false;
  streams->sized = std::make_unique<SizedFile>(streams->file, static_cast<uint64_t>(size));
  streams->bodies = std::make_unique<ChunkBodies>(*streams->sized);
  FindingList unused;
  Checking checking{tree_, static_cast<uint64_t>(size), *streams->bodies, unused};
  streams->formats = ReadStreamFormats(tree_, *streams->bodies);
  streams->frames = FindStreamFrames(checking, streams->formats);
  // Set only when everything has succeeded, so a failed call leaves nothing half made and the next
  // Draw tries again.
  streams_ = std::move(streams);
  return true;
}

ChunkPicture ChunkPictures::Draw(uint32_t node, int width, int height,
                                 const std::atomic<bool>& stop) {
  ChunkPicture picture;
  // Prepare comes last, so a request that cannot be drawn does not open the file.
  if (node >= tree_.Size() || width <= 0 || height <= 0 || !Prepare()) return picture;
  const int stream = StreamOfDataChunk(tree_[node].id);
  if (stream < 0 || static_cast<size_t>(stream) >= streams_->formats.size()) return picture;
  const StreamFormat& format = streams_->formats[static_cast<size_t>(stream)];
  const std::vector<FrameChunk>& frames = streams_->frames[static_cast<size_t>(stream)].frames;
  // The binary search needs the frames in order of offset. The node is compared afterwards, since
  // the search may land on the next frame when this chunk is not in the list.
  const auto found = std::lower_bound(
      frames.begin(), frames.end(), tree_[node].offset,
      [](const FrameChunk& frame, uint64_t offset) { return frame.offset < offset; });
  if (found == frames.end() || found->node != node || (!format.video && !format.audio))
    return picture;
  const size_t wanted = static_cast<size_t>(found - frames.begin());
  if (const std::optional<std::string> problem = CodecLibraryProblem()) {
    picture.kind = ChunkPicture::Kind::Words;
    picture.words = "frames of this stream are not shown: " + *problem;
    return picture;
  }
  const int codec = CodecOfStream(format);
  std::string why = "no decoder";
  const std::unique_ptr<FrameDecoder> decoder =
      codec == 0 ? nullptr : FrameDecoder::Open(format, codec, why);
  if (!decoder) {
    picture.kind = ChunkPicture::Kind::Words;
    picture.words = "frames of this stream are not shown: " + why;
    return picture;
  }
  // A picture needs the frames from the key frame before it; sound is shown chunk by chunk.
  size_t first = wanted;
  // Steps back to a frame that the index marks as key; one without an index entry does not end the
  // search. With no key frame found, frame 1000 is decoded from frame 400.
  if (format.video && !IsIntraOnly(codec))
    while (first > 0 && wanted - first < kMostFramesBefore &&
           !(frames[first].index != kNoNode && frames[first].indexKey))
      --first;
  const size_t end =
      format.video ? std::min(frames.size(), wanted + 1 + kMostFramesAfter) : wanted + 1;
  std::vector<float> samples;
  // Output numbers count from the first frame of the run, as passed to Decode, so `first` is added
  // back. Only the wanted frame's output is used.
  decoder->OnOutput([&](uint64_t number, const AVFrame& frame) {
    if (first + number != wanted) return;
    if (format.video && picture.kind == ChunkPicture::Kind::None)
      Scale(frame, width, height, picture);
    if (format.audio)
      for (int i = 0; i < frame.nb_samples; ++i) samples.push_back(Sample(frame, i));
  });
  std::vector<FrameAnswer> answers(end - first);
  std::vector<unsigned char> bytes;
  for (size_t i = first; i < end && !stop.load(std::memory_order_relaxed); ++i) {
    // Later frames are decoded only until the wanted picture has come out.
    if (i > wanted && picture.kind != ChunkPicture::Kind::None) break;
    const FrameChunk& frame = frames[i];
    // A chunk that is empty or runs past the end of the file is skipped, but its number is not
    // reused, so the frames after it keep theirs.
    if (frame.size == 0 || tree_[frame.node].End() > streams_->sized->Size()) continue;
    // The decoder may read a little past the data, so zeroed padding follows it; the size passed
    // on leaves the padding out.
    bytes.assign(frame.size + kFramePadding, 0);
    if (!streams_->sized->ReadAt(frame.offset + kChunkHeaderSize, bytes.data(), frame.size))
      continue;
    decoder->Decode(i - first, {bytes.data(), frame.size}, frame.index == kNoNode || frame.indexKey,
                    false, answers);
  }
  decoder->Finish(answers.size() - 1, answers);
  const FrameAnswer& answer = answers[wanted - first];
  // Damage outweighs a picture already drawn: the kind becomes Words even if pixels were filled.
  if (answer.Damaged() || (format.video && picture.kind == ChunkPicture::Kind::None)) {
    picture.kind = ChunkPicture::Kind::Words;
    picture.words = WordsOf(answer);
    return picture;
  }
  if (format.audio && !samples.empty()) {
    picture.kind = ChunkPicture::Kind::Sound;
    // Both bounds start at 0, so each column's span includes the zero line, and columns that get
    // no sample stay flat.
    picture.low.assign(static_cast<size_t>(width), 0);
    picture.high.assign(static_cast<size_t>(width), 0);
    for (size_t i = 0; i < samples.size(); ++i) {
      // Spreads the samples evenly: of 1000 samples in 100 columns, sample 250 falls in column 25.
      // As i is below the count, the column stays below the width.
      const size_t column = i * static_cast<size_t>(width) / samples.size();
      picture.low[column] = std::min(picture.low[column], samples[i]);
      picture.high[column] = std::max(picture.high[column], samples[i]);
    }
  }
  return picture;
}

}  // namespace brisquen
