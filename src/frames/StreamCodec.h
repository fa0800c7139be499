#pragma once
// Which codec a stream's frames are in, by the codes of the riff tables that the codec library
// keeps (the video four-character codes, the audio format tags), and what it calls them.

#include <cstdint>
#include <string>

namespace brisquen {

struct StreamFormat;  // StreamFormats.h

// The library's codec id (an AVCodecID), 0 for none it knows.
int CodecOfStream(const StreamFormat& stream);
// The codec a video code names (strh's fccHandler, strf's biCompression), 0 for none.
int CodecOfVideoCode(uint32_t code);
// Samples stored as they are: checked for whole blocks, with nothing to decode.
bool IsPcm(int codec);
// "H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10", the library's long name of it.
std::string CodecName(int codec);

}  // namespace brisquen
