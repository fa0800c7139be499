#pragma once
// How the mending tells a key frame where the old index does not say: by what the stream's
// codec is, and for the codecs whose frames say it themselves, by the frame's own bytes.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace brisquen {

enum class KeyFrameRule : uint8_t {
  Every,      // audio, uncompressed video and intra-only codecs: every chunk is a key frame
  VopType,    // MPEG-4 Part 2: the coding type of the frame's first VOP
  IdrSlice,   // H.264: a frame holding an IDR slice
  FirstOnly,  // any other codec: the first frame, and the flags are guesses
};

// The rule for a stream from its strh fccType and fccHandler and, for video, its strf
// biCompression (0 for none).
KeyFrameRule KeyFrameRuleOf(uint32_t type, uint32_t handler, uint32_t compression);

// Whether the first bytes of a frame make it a key frame under VopType or IdrSlice; nothing
// when they do not tell (the deciding header lies further on, or there is none).
std::optional<bool> KeyFrameFromBytes(KeyFrameRule rule, const unsigned char* bytes, size_t count);

}  // namespace brisquen
