#include "frames/CodecKeyFrames.h"

#include <vector>

#include "frames/CodecFunctions.h"
#include "frames/DecoderWords.h"

namespace brisquen {

namespace {

// The framing of H.264 and HEVC as MP4 stores them, which some AVI writers copy: each unit
// after its length in four bytes, not after a start code. The library's filter that rewrites
// it needs the stream's configuration, which a chunk alone does not have.
bool HasLengthPrefixes(int codec, const unsigned char* bytes, size_t count) {
  if (codec != AV_CODEC_ID_H264 && codec != AV_CODEC_ID_HEVC) return false;
  if (count >= 3 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1) return false;
  return !(count >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 1);
}

std::vector<unsigned char> WithStartCodes(const unsigned char* bytes, size_t count) {
  std::vector<unsigned char> out;
  for (size_t at = 0; at + 4 <= count;) {
    const size_t length = size_t{bytes[at]} << 24 | size_t{bytes[at + 1]} << 16 |
                          size_t{bytes[at + 2]} << 8 | bytes[at + 3];
    at += 4;
    if (length == 0 || length > count - at) break;
    out.insert(out.end(), {0, 0, 0, 1});
    out.insert(out.end(), bytes + at, bytes + at + length);
    at += length;
  }
  return out;
}

struct Parser {
  AVCodecParserContext* parser;
  AVCodecContext* context;
  ~Parser() {
    if (parser != nullptr) Codec().av_parser_close(parser);
    Codec().avcodec_free_context(&context);
  }
};

}  // namespace

bool IsIntraOnly(int codec) {
  const AVCodecDescriptor* descriptor =
      Codec().avcodec_descriptor_get(static_cast<AVCodecID>(codec));
  return descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0;
}

bool HasParser(int codec) {
  void* at = nullptr;
  while (const AVCodecParser* parser = Codec().av_parser_iterate(&at))
    for (const int id : parser->codec_ids)
      if (id == codec) return true;
  return false;
}

std::optional<bool> ParsedKeyFrame(int codec, const unsigned char* bytes, size_t count) {
  std::vector<unsigned char> frame = HasLengthPrefixes(codec, bytes, count)
                                         ? WithStartCodes(bytes, count)
                                         : std::vector<unsigned char>(bytes, bytes + count);
  if (frame.empty()) return std::nullopt;
  frame.resize(frame.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  // A parser of its own for each frame: what one learnt of the frame before would decide for
  // this one where this one's bytes say nothing.
  Parser parser{Codec().av_parser_init(codec), Codec().avcodec_alloc_context3(nullptr)};
  if (parser.parser == nullptr || parser.context == nullptr) return std::nullopt;
  parser.parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
  DecoderWords unheard;
  WordsOfFrame quiet(unheard);
  uint8_t* out = nullptr;
  int outSize = 0;
  Codec().av_parser_parse2(parser.parser, parser.context, &out, &outSize, frame.data(),
                           static_cast<int>(frame.size() - AV_INPUT_BUFFER_PADDING_SIZE),
                           AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
  // A parser that knows key frames says so (H.264, HEVC); the others give the picture type.
  if (parser.parser->key_frame == 1) return true;
  if (parser.parser->key_frame == 0) return false;
  if (parser.parser->pict_type == AV_PICTURE_TYPE_NONE) return std::nullopt;
  return parser.parser->pict_type == AV_PICTURE_TYPE_I;
}

}  // namespace brisquen
