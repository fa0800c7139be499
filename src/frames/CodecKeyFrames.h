#pragma once
// What the codec library says of a codec's key frames: whether every picture stands alone,
// and for a codec with a parser, whether a frame's bytes make a key frame. Used where no
// decoder runs (the mending's new index).

#include <cstddef>
#include <optional>

namespace brisquen {

// Every picture of the codec stands alone (motion JPEG, DV, the lossless and raw codecs).
bool IsIntraOnly(int codec);
// The library has a parser for the codec, which reads a frame's headers.
bool HasParser(int codec);
// The parser's word on a whole frame: a key frame or not; nothing when the bytes do not tell.
// Nothing of what the parser says is printed.
std::optional<bool> ParsedKeyFrame(int codec, const unsigned char* bytes, size_t count);

}  // namespace brisquen
