#pragma once
// How the mending tells a key frame where the old index does not say: by what the codec
// library says of the stream's codec (its pictures all stand alone, or its parser tells a key
// frame from the frame's own bytes), and a guess for a codec it cannot tell.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace brisquen {

struct KeyFrameRule {
  enum Kind : uint8_t {
    Every,      // audio, uncompressed video and intra-only codecs: every chunk is a key frame
    Parsed,     // the codec's parser reads the frame's headers
    FirstOnly,  // any other codec: the first frame, and the flags are guesses
  };
  KeyFrameRule(Kind kind = Every, int codec = 0) : kind(kind), codec(codec) {}
  bool operator==(Kind other) const { return kind == other; }

  Kind kind;
  int codec;  // for Parsed: the library's id of the codec
};

// The rule for a stream from its strh fccType and fccHandler and, for video, its strf
// biCompression (0 for none).
KeyFrameRule KeyFrameRuleOf(uint32_t type, uint32_t handler, uint32_t compression);

// Whether the first bytes of a frame make it a key frame under a Parsed rule; nothing when
// they do not tell (the deciding header lies further on, or there is none).
std::optional<bool> KeyFrameFromBytes(KeyFrameRule rule, const unsigned char* bytes, size_t count);

}  // namespace brisquen
