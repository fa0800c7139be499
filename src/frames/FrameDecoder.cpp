/*
 * Feeds one stream's frames to a libavcodec decoder and files what comes back under the frame
 * numbers. Open builds the decoder; Decode hands each chunk to Send, by way of a parser for sound
 * that has one; Send pushes a packet and lets Receive drain the output; Heard then moves the
 * captured messages into the frame's answer. The frame number travels as the packet's pts, which
 * is how a picture that comes out late finds its own answer. Finish has to come last, since it
 * puts the decoder into draining.
 */
#include "frames/FrameDecoder.h"

#include <algorithm>
#include <cstring>

#include "frames/CodecFunctions.h"

namespace brisquen {

// Callers pad by kFramePadding without seeing the library's headers, so a library that reads
// further past the end has to stop the build here.
static_assert(kFramePadding >= AV_INPUT_BUFFER_PADDING_SIZE);

// The different things a decoder said of one frame that its finding gives.
constexpr size_t kWordsKept = 4;

struct FrameDecoder::Library {
  AVCodecContext* context = nullptr;
  AVCodecParserContext* parser = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  bool video = false;

  // Runs too for a Library that Open gives up on half way, so pointers may still be null here.
  ~Library() {
    Codec().av_frame_free(&frame);
    Codec().av_packet_free(&packet);
    if (parser != nullptr) Codec().av_parser_close(parser);
    Codec().avcodec_free_context(&context);
  }
};

namespace {

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  Codec().av_strerror(error, text, sizeof text);
  return text;
}

// Sizes come straight from the stream's headers, so they are bounded before they are narrowed to
// int: a sample rate of 4294967295 becomes 16777216 instead of a negative number. A height of
// -480, rows stored top down, becomes 480.
void SetUp(AVCodecContext& context, const StreamFormat& stream) {
  if (stream.video) {
    context.codec_type = AVMEDIA_TYPE_VIDEO;
    context.codec_tag = stream.compression;
    context.width = static_cast<int>(std::clamp<int64_t>(stream.width, 0, 65535));
    context.height = static_cast<int>(
        std::clamp<int64_t>(stream.height < 0 ? -stream.height : stream.height, 0, 65535));
    context.bits_per_coded_sample = static_cast<int>(stream.bitCount);
  } else {
    context.codec_type = AVMEDIA_TYPE_AUDIO;
    context.codec_tag = stream.formatTag;
    context.sample_rate = static_cast<int>(std::min<uint32_t>(stream.samplesPerSec, 1 << 24));
    Codec().av_channel_layout_default(
        &context.ch_layout, static_cast<int>(std::clamp<uint32_t>(stream.channels, 1, 64)));
    context.block_align = static_cast<int>(std::min<uint32_t>(stream.blockAlign, 1 << 20));
    context.bits_per_coded_sample = static_cast<int>(stream.bitsPerSample);
    // Widened before the multiplication: 1000000000 bytes a second is 8000000000 bits, more than
    // 32 bits hold.
    context.bit_rate = int64_t{stream.avgBytesPerSec} * 8;
  }
  if (!stream.extra.empty()) {
    // It must come from the library's allocator, because avcodec_free_context frees it with the
    // context. The zeroed allocation also supplies the padding after the copied bytes.
    context.extradata = static_cast<uint8_t*>(
        Codec().av_mallocz(stream.extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (context.extradata != nullptr) {
      std::memcpy(context.extradata, stream.extra.data(), stream.extra.size());
      context.extradata_size = static_cast<int>(stream.extra.size());
    }
  }
  // One thread a decoder: its messages are then said on the thread that decodes the frame
  // they are about, and the frame check runs many decoders side by side instead.
  context.thread_count = 1;
  // Deblocking changes no decision about the bitstream; skipping it halves an H.264 decode.
  context.skip_loop_filter = AVDISCARD_ALL;
}

}  // namespace

FrameDecoder::FrameDecoder(std::unique_ptr<Library> library) : library_(std::move(library)) {}
FrameDecoder::~FrameDecoder() = default;

std::unique_ptr<FrameDecoder> FrameDecoder::Open(const StreamFormat& stream, int codec,
                                                 std::string& why) {
  const AVCodec* decoder = Codec().avcodec_find_decoder(static_cast<AVCodecID>(codec));
  if (decoder == nullptr) {
    why = "no decoder";
    return nullptr;
  }
  auto library = std::make_unique<Library>();
  library->video = stream.video;
  library->context = Codec().avcodec_alloc_context3(decoder);
  library->packet = Codec().av_packet_alloc();
  library->frame = Codec().av_frame_alloc();
  if (library->context == nullptr || library->packet == nullptr || library->frame == nullptr) {
    why = "no memory for its decoder";
    return nullptr;
  }
  SetUp(*library->context, stream);
  DecoderWords words;
  {
    // What is said while opening goes to a local that is dropped, so no frame is blamed for it.
    WordsOfFrame capture(words);
    const int opened = Codec().avcodec_open2(library->context, decoder, nullptr);
    if (opened < 0) {
      why = "its decoder cannot be opened (" + ErrorText(opened) + ")";
      return nullptr;
    }
  }
  // Compressed sound is cut into chunks without regard to its frames; its parser finds them.
  if (stream.audio) library->parser = Codec().av_parser_init(codec);
  // The constructor is private, so std::make_unique cannot reach it.
  return std::unique_ptr<FrameDecoder>(new FrameDecoder(std::move(library)));
}

// Adds to the answer and does not replace it, because the last frame is heard twice: after its own
// Decode and again after Finish. Both call this once their capture has ended. A line already kept
// is not added again, and once kWordsKept lines are there further ones are dropped.
void FrameDecoder::Heard(uint64_t number, std::vector<FrameAnswer>& answers) {
  words_.Close();
  FrameAnswer& answer = answers[number];
  answer.errors = answer.errors || words_.errors;
  // A damaged frame makes a decoder say one thing over and over, for each slice it gives up on.
  for (std::string& line : words_.lines)
    if (answer.words.size() < kWordsKept &&
        std::find(answer.words.begin(), answer.words.end(), line) == answer.words.end())
      answer.words.push_back(std::move(line));
  words_ = DecoderWords{};
}

// Drains the decoder until it wants more input or has come to its end. An error is charged to
// `number`, the frame being sent, as no picture came out to name another.
void FrameDecoder::Receive(uint64_t number, std::vector<FrameAnswer>& answers) {
  AVFrame& frame = *library_->frame;
  for (;;) {
    const int got = Codec().avcodec_receive_frame(library_->context, &frame);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
    if (got < 0) {
      answers[number].refused = true;
      answers[number].words.push_back(ErrorText(got));
      return;
    }
    // The number Send put in. With reordered pictures, sending frame 5 may give out frame 3, and
    // the flags then go to answers[3]. A missing pts is negative and matches no answer.
    const int64_t of = frame.pts;
    if (of >= 0 && static_cast<uint64_t>(of) < answers.size()) {
      FrameAnswer& answer = answers[static_cast<uint64_t>(of)];
      if (frame.decode_error_flags != 0 || (frame.flags & AV_FRAME_FLAG_CORRUPT) != 0)
        answer.errors = true;
      // Left unset for sound, which keeps sound out of the key-frame comparison.
      if (library_->video) answer.key = frame.key_frame != 0;
    }
    // Has to come before the unref below, which lets go of the picture's data.
    if (onOutput_ && of >= 0) onOutput_(static_cast<uint64_t>(of), frame);
    if (!form_.any) {
      form_ = {true, frame.width, frame.height, frame.sample_rate, frame.ch_layout.nb_channels};
    }
    Codec().av_frame_unref(&frame);
  }
}

void FrameDecoder::Send(const unsigned char* data, size_t size, uint64_t number, bool key,
                        bool lasting, std::vector<FrameAnswer>& answers) {
  AVPacket& packet = *library_->packet;
  packet.data = const_cast<uint8_t*>(data);
  // A buffer that frees nothing: the bytes are the frame check's, and outlive the decoder.
  if (lasting)
    packet.buf = Codec().av_buffer_create(
        packet.data, static_cast<int>(size + AV_INPUT_BUFFER_PADDING_SIZE), [](void*, uint8_t*) {},
        nullptr, AV_BUFFER_FLAG_READONLY);
  // The size leaves out the padding, though the buffer made above counts it in.
  packet.size = static_cast<int>(size);
  packet.pts = packet.dts = static_cast<int64_t>(number);
  packet.flags = key ? AV_PKT_FLAG_KEY : 0;
  int sent = Codec().avcodec_send_packet(library_->context, &packet);
  // The decoder takes nothing more until its output is read, so drain it and offer the same packet
  // again.
  if (sent == AVERROR(EAGAIN)) {
    Receive(number, answers);
    sent = Codec().avcodec_send_packet(library_->context, &packet);
  }
  if (sent < 0 && sent != AVERROR_EOF) {
    answers[number].refused = true;
    // The library's general error text is only a stand-by for a decoder that refused without
    // saying why.
    if (words_.lines.empty() && words_.pending.empty()) words_.lines.push_back(ErrorText(sent));
  }
  // Drops this side's reference only; a decoder that still needs the bytes holds its own.
  Codec().av_buffer_unref(&packet.buf);
  Receive(number, answers);
}

void FrameDecoder::Decode(uint64_t number, std::span<const unsigned char> bytes, bool key,
                          bool lasting, std::vector<FrameAnswer>& answers) {
  {
    WordsOfFrame capture(words_);
    // Without a parser the chunk is one packet. That goes for video, and for sound whose codec has
    // no parser in the library.
    if (library_->parser == nullptr) {
      Send(bytes.data(), bytes.size(), number, key, lasting, answers);
    } else {
      const unsigned char* data = bytes.data();
      int left = static_cast<int>(bytes.size());
      while (left > 0) {
        uint8_t* out = nullptr;
        int outSize = 0;
        // The parser may hold bytes over to the next chunk, so a packet can begin in one chunk and
        // be sent under the number of the chunk that completes it.
        const int used = Codec().av_parser_parse2(
            library_->parser, library_->context, &out, &outSize, data, left,
            static_cast<int64_t>(number), static_cast<int64_t>(number), 0);
        if (used < 0) break;
        data += used;
        left -= used;
        // Never lasting: the output may lie in the parser's own buffer, which later calls reuse.
        if (outSize > 0) Send(out, static_cast<size_t>(outSize), number, key, false, answers);
        // Nothing consumed and nothing given out would repeat forever.
        if (used == 0 && outSize == 0) break;
      }
    }
  }
  Heard(number, answers);
}

void FrameDecoder::Finish(uint64_t last, std::vector<FrameAnswer>& answers) {
  // Also covers a stream without frames, where there is no answer to write to.
  if (last >= answers.size()) return;
  {
    WordsOfFrame capture(words_);
    if (library_->parser != nullptr) {
      uint8_t* out = nullptr;
      int outSize = 0;
      // Empty input makes the parser give out what it still holds, which must reach the decoder
      // before the draining starts.
      Codec().av_parser_parse2(library_->parser, library_->context, &out, &outSize, nullptr, 0,
                               AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
      if (outSize > 0) Send(out, static_cast<size_t>(outSize), last, false, false, answers);
    }
    // A null packet starts draining: the decoder gives out its held-back pictures and accepts no
    // further packets.
    Codec().avcodec_send_packet(library_->context, nullptr);
    Receive(last, answers);
  }
  Heard(last, answers);
}

}  // namespace brisquen
