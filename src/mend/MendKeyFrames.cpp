#include "mend/MendKeyFrames.h"

#include <vector>

#include "decoders/ChunkCatalogue.h"
#include "decoders/ChunkIds.h"
#include "frames/CodecKeyFrames.h"
#include "frames/CodecLibrary.h"
#include "frames/StreamCodec.h"

namespace brisquen {

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

bool IsVideo(uint32_t type) {
  return StreamFormatOf(type) == BodyKind::VideoFormat;
}

}  // namespace

KeyFrameRule KeyFrameRuleOf(uint32_t type, uint32_t handler, uint32_t compression) {
  if (!IsVideo(type)) return KeyFrameRule::Every;
  if (compression == kBiRgb || compression == kBiBitfields) return KeyFrameRule::Every;
  // Without the library no codec is known: the flags the old index lacks are guesses, said so.
  if (CodecLibraryProblem()) return KeyFrameRule::FirstOnly;
  for (const uint32_t code : {compression, handler}) {
    const int codec = CodecOfVideoCode(code);
    if (codec == 0) continue;
    if (IsIntraOnly(codec)) return KeyFrameRule::Every;
    if (HasParser(codec)) return {KeyFrameRule::Parsed, codec};
  }
  // Run-length pictures and codecs the library cannot parse fall to the guess.
  return KeyFrameRule::FirstOnly;
}

std::optional<bool> KeyFrameFromBytes(KeyFrameRule rule, const unsigned char* bytes, size_t count) {
  if (rule.kind != KeyFrameRule::Parsed) return std::nullopt;
  return ParsedKeyFrame(rule.codec, bytes, count);
}

}  // namespace brisquen
