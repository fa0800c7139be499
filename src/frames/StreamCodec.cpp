/*
 * Maps a stream's codes to the codec library's ids, and ids to names. Video codes and compressed
 * sound are looked up in the library's riff tables, while integer and float samples go through
 * PcmOf, which needs the sample size too. An id of 0 means no known codec.
 */
#include "frames/StreamCodec.h"

#include "frames/CodecFunctions.h"
#include "frames/StreamFormats.h"

namespace brisquen {

namespace {

constexpr uint32_t kWavePcm = 0x0001;
constexpr uint32_t kWaveFloat = 0x0003;

// The library's table gives one codec a tag; the sample size decides among the PCM ones.
AVCodecID PcmOf(uint32_t tag, uint32_t bits) {
  if (tag == kWavePcm) {
    switch (bits) {
      case 8:
        return AV_CODEC_ID_PCM_U8;
      case 16:
        return AV_CODEC_ID_PCM_S16LE;
      case 24:
        return AV_CODEC_ID_PCM_S24LE;
      case 32:
        return AV_CODEC_ID_PCM_S32LE;
      default:
        return AV_CODEC_ID_NONE;
    }
  }
  // Float samples of a size other than 64 count as 32 bits, whereas an integer size not listed
  // above gives no codec.
  if (tag == kWaveFloat) return bits == 64 ? AV_CODEC_ID_PCM_F64LE : AV_CODEC_ID_PCM_F32LE;
  return AV_CODEC_ID_NONE;
}

AVCodecID FromTable(const AVCodecTag* table, uint32_t code) {
  // The library expects a list of tables that ends in a null pointer.
  const AVCodecTag* const tables[] = {table, nullptr};
  return Codec().av_codec_get_id(tables, code);
}

}  // namespace

int CodecOfVideoCode(uint32_t code) {
  return code == 0 ? AV_CODEC_ID_NONE : FromTable(Codec().avformat_get_riff_video_tags(), code);
}

int CodecOfStream(const StreamFormat& stream) {
  if (stream.video) return FromTable(Codec().avformat_get_riff_video_tags(), stream.compression);
  if (!stream.audio) return AV_CODEC_ID_NONE;
  if (stream.formatTag == kWavePcm || stream.formatTag == kWaveFloat)
    return PcmOf(stream.formatTag, stream.bitsPerSample);
  return FromTable(Codec().avformat_get_riff_audio_tags(), stream.formatTag);
}

bool IsPcm(int codec) {
  // Rests on the order of the library's enum, where the PCM ids fill the range from the first
  // audio id up to the first ADPCM one.
  return codec >= AV_CODEC_ID_FIRST_AUDIO && codec < AV_CODEC_ID_ADPCM_IMA_QT;
}

std::string CodecName(int codec) {
  const AVCodecDescriptor* descriptor =
      Codec().avcodec_descriptor_get(static_cast<AVCodecID>(codec));
  if (descriptor == nullptr) return "an unknown codec";
  return descriptor->long_name != nullptr ? descriptor->long_name : descriptor->name;
}

}  // namespace brisquen
