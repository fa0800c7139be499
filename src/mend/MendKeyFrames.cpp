#include "mend/MendKeyFrames.h"

#include <cctype>
#include <string>
#include <string_view>

#include "decoders/ChunkIds.h"
#include "decoders/FourCC.h"
#include "decoders/LittleEndian.h"

namespace brisquen {

namespace {

// Codes of uncompressed pictures and of codecs whose every frame stands alone, in upper case.
// clang-format off
constexpr std::string_view kEveryFrameCodes[] = {
  // uncompressed
  "RAW ", "DIB ", "RGB ", "RGBA", "YUY2", "YUYV", "UYVY", "YVYU", "YV12", "I420", "IYUV", "NV12",
  "NV21", "Y800", "Y8  ", "GREY", "Y41P", "YV16", "Y422", "V210", "R210", "2VUY", "HDYC", "AYUV",
  // motion JPEG and its relatives
  "MJPG", "AVRN", "AVDJ", "ADJV", "DMB1", "JPEG", "JPGL", "LJPG", "MJPA", "MJPB", "IJPG", "MJ2C",
  // lossless and intra-only editing codecs
  "HFYU", "FFVH", "FFV1", "LAGS", "MAGY", "ULRG", "ULRA", "ULY0", "ULY2", "ULY4", "ULH0", "ULH2",
  "ULH4", "UQY2", "PNG ", "PNG1", "MPNG", "CFHD", "AVDN", "AVD1",
  // DV
  "DVSD", "DV25", "DV50", "DVHD", "DVSL", "CDVC", "CDVH", "DVH1", "DVCP", "DVPP",
};
constexpr std::string_view kMpeg4Part2Codes[] = {
  "XVID", "DIVX", "DX50", "FMP4", "MP4V", "M4S2", "MP4S", "3IV2", "RMP4", "SEDG", "UMP4", "WV1F",
  "BLZ0", "DXGM", "DIGI", "EM4A", "SMP4", "DM4V", "GEOV", "XVIX",
};
constexpr std::string_view kH264Codes[] = {
  "H264", "X264", "AVC1", "DAVC", "VSSH", "AVCB", "AI55", "AI5Q", "AI15", "AI1Q",
};
// clang-format on

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

std::string Upper(uint32_t code) {
  std::string text = FourCCToStr(code);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

template <size_t N>
bool Among(const std::string& code, const std::string_view (&codes)[N]) {
  for (std::string_view known : codes)
    if (code == known) return true;
  return false;
}

// The coding type of the first VOP (start code 00 00 01 B6): its two top bits, 0 for intra.
std::optional<bool> FromVop(const unsigned char* bytes, size_t count) {
  for (size_t i = 0; i + 4 < count; ++i)
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == 0xB6)
      return (bytes[i + 4] >> 6) == 0;
  return std::nullopt;
}

// The NAL units of a frame: an IDR slice (type 5) makes it a key frame, any other slice (type
// 1) decides against. Start codes as AVI files carry them, else lengths of four bytes.
std::optional<bool> FromNalType(unsigned type) {
  if (type == 5) return true;
  if (type == 1) return false;
  return std::nullopt;
}

std::optional<bool> FromNalUnits(const unsigned char* bytes, size_t count) {
  bool startCodes = false;
  for (size_t i = 0; i + 3 < count; ++i) {
    if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 1) continue;
    startCodes = true;
    if (const std::optional<bool> key = FromNalType(bytes[i + 3] & 0x1F)) return key;
    i += 2;
  }
  if (startCodes) return std::nullopt;
  for (size_t at = 0; at + 4 < count;) {
    const uint64_t length = uint64_t{bytes[at]} << 24 | uint64_t{bytes[at + 1]} << 16 |
                            uint64_t{bytes[at + 2]} << 8 | bytes[at + 3];
    if (const std::optional<bool> key = FromNalType(bytes[at + 4] & 0x1F)) return key;
    if (length == 0) break;
    at += 4 + length;
  }
  return std::nullopt;
}

}  // namespace

KeyFrameRule KeyFrameRuleOf(uint32_t type, uint32_t handler, uint32_t compression) {
  if (Upper(type) != "VIDS") return KeyFrameRule::Every;
  // Run-length pictures code the changes from the frame before: they fall to the guess.
  if (compression == kBiRgb || compression == kBiBitfields) return KeyFrameRule::Every;
  for (const uint32_t code : {compression, handler}) {
    const std::string text = Upper(code);
    if (Among(text, kEveryFrameCodes)) return KeyFrameRule::Every;
    if (Among(text, kMpeg4Part2Codes)) return KeyFrameRule::VopType;
    if (Among(text, kH264Codes)) return KeyFrameRule::IdrSlice;
  }
  return KeyFrameRule::FirstOnly;
}

std::optional<bool> KeyFrameFromBytes(KeyFrameRule rule, const unsigned char* bytes, size_t count) {
  if (rule == KeyFrameRule::VopType) return FromVop(bytes, count);
  if (rule == KeyFrameRule::IdrSlice) return FromNalUnits(bytes, count);
  return std::nullopt;
}

}  // namespace brisquen
