/*
 * Builds one small AVI byte by byte and spells out the listing a scan of it must give. The two
 * functions share no values: the file's sizes come from the RIFF helpers, while the listing's
 * offsets, sizes and fields are literals, so it checks the scanner independently. A change to any
 * body here therefore has to be carried into the listing by hand, and into the index where a movi
 * chunk's size or place changes.
 */
#include "WorkedExample.h"

#include "RiffBuilder.h"

using namespace riff;

std::string WorkedExampleFile() {
  // Ten 4-byte fields and 16 zero bytes make the 56 bytes of avih. The listing derives values from
  // them: 1000000 / 40000 gives 25.0fps, and 250000 * 8 / 1000 gives 2000.0Kbit/s. The flags 0x110
  // are 0x100 and 0x10 together, listed as 272 with both names.
  const std::string avih = Le32(40000) + Le32(250000) + Le32(0) + Le32(0x110) + Le32(1) + Le32(0) +
                           Le32(2) + Le32(4000) + Le32(32) + Le32(24) + Zeros(16);
  // Also 56 bytes; the first eight are the type and the handler. Rate 25 over scale 1 agrees with
  // the 40000 microseconds a frame in avih. The quality 0xFFFFFFFF is listed as -1, so this field
  // tests a signed reading.
  const std::string videoHeader = std::string("vidsMJPG") + Le32(0) + Le16(0) + Le16(0) + Le32(0) +
                                  Le32(1) + Le32(25) + Le32(0) + Le32(1) + Le32(1000) +
                                  Le32(0xFFFFFFFF) + Le32(0) + Le16(0) + Le16(0) + Le16(32) +
                                  Le16(24);
  // The first field is the record's own size, 40. The image size is 32 * 24 pixels at 3 bytes
  // each, 2304, although the frame's chunk holds only 1000 bytes.
  const std::string bitmapInfo = Le32(40) + Le32(32) + Le32(24) + Le16(1) + Le16(24) + "MJPG" +
                                 Le32(2304) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
  // The length counts samples, not bytes: 2000 samples of 2 bytes fill the 4000 bytes of the 01wb
  // chunk. The handler is four zero bytes, which the listing must keep.
  const std::string audioHeader = std::string("auds") + Zeros(4) + Le32(0) + Le16(0) + Le16(0) +
                                  Le32(0) + Le32(1) + Le32(8000) + Le32(0) + Le32(2000) +
                                  Le32(4000) + Le32(0xFFFFFFFF) + Le32(2) + Zeros(8);
  // One channel of 16 bits gives a block of 2 bytes, and 8000 blocks a second give 16000 bytes.
  // With the closing zero size field it is 18 bytes long.
  const std::string waveFormat =
      Le16(1) + Le16(1) + Le32(8000) + Le32(16000) + Le16(2) + Le16(16) + Le16(0);
  // Each entry is id, flags, offset and length, 16 bytes in all. The second offset is the first
  // one plus a header and a body: 4 + 8 + 1000 = 1012.
  const std::string index = std::string("00dc") + Le32(0x10) + Le32(4) + Le32(1000) + "01wb" +
                            Le32(0) + Le32(1012) + Le32(4000);
  // Sizes add up from the inside: the stream lists are 4 + 64 + 48 = 116 and 4 + 64 + 26 = 94, so
  // hdrl is 4 + 64 + 124 + 102 = 294. No body is odd, so no pad byte shifts an offset.
  return Riff(
      "AVI ",
      List("hdrl", Chunk("avih", avih) +
                       List("strl", Chunk("strh", videoHeader) + Chunk("strf", bitmapInfo)) +
                       List("strl", Chunk("strh", audioHeader) + Chunk("strf", waveFormat))) +
          List("movi", Chunk("00dc", std::string(1000, 'V')) + Chunk("01wb", Zeros(4000))) +
          Chunk("idx1", index));
}

// The whole listing of the worked example, every decoder line included; each value checked
// against the fixture's bytes in WorkedExample.cpp.
std::vector<std::string> WorkedExampleListing(bool withIndexTable) {
  // Each offset follows from the chunk before it: 00dc at 0x146 plus 8 + 1000 puts 01wb at 0x536.
  // The handler line is joined with Zeros(4) because zero bytes inside a plain literal would end
  // the string early.
  std::vector<std::string> lines = {
      "00000000:   RIFF 5374",
      "00000008:     AVI ",
      "0000000C:       LIST 294",
      "00000014:         hdrl",
      "00000018:         avih 56",
      "                    dwMicroSecPerFrame: 40000 .. 25.0fps",
      "                    dwMaxBytesPerSec: 250000 .. 2000.0Kbit/s",
      "                    dwPaddingGranularity: 0",
      "                    dwFlags: 272, AVIF_HASINDEX, AVIF_ISINTERLEAVED",
      "                    dwTotalFrames: 1",
      "                    dwInitialFrames: 0",
      "                    dwStreams: 2",
      "                    dwSuggestedBufferSize: 4000",
      "                    dwWidth: 32",
      "                    dwHeight: 24",
      "00000058:           LIST 116",
      "00000060:             strl",
      "00000064:             strh 56",
      "                        fccType: vids",
      "                        fccHandler: MJPG",
      "                        dwFlags: 0",
      "                        wPriority: 0",
      "                        wLanguage: 0",
      "                        dwInitialFrames: 0",
      "                        dwScale: 1",
      "                        dwRate: 25",
      "                        dwStart: 0",
      "                        dwLength: 1",
      "                        dwSuggestedBufferSize: 1000",
      "                        dwQuality: -1",
      "                        dwSampleSize: 0",
      "                        rcFrame.Left: 0",
      "                        rcFrame.Top: 0",
      "                        rcFrame.Right: 32",
      "                        rcFrame.Bottom: 24",
      "000000A4:             strf 40",
      "                        biSize: 40",
      "                        biWidth: 32",
      "                        biHeight: 24",
      "                        biPlanes: 1",
      "                        biBitCount: 24",
      "                        biCompression: MJPG",
      "                        biSizeImage: 2304",
      "                        biXPelsPerMeter: 0",
      "                        biYPelsPerMeter: 0",
      "                        biClrUsed: 0",
      "                        biClrImportant: 0",
      "000000D4:               LIST 94",
      "000000DC:                 strl",
      "000000E0:                 strh 56",
      "                            fccType: auds",
      "                            fccHandler: " + Zeros(4),
      "                            dwFlags: 0",
      "                            wPriority: 0",
      "                            wLanguage: 0",
      "                            dwInitialFrames: 0",
      "                            dwScale: 1",
      "                            dwRate: 8000",
      "                            dwStart: 0",
      "                            dwLength: 2000",
      "                            dwSuggestedBufferSize: 4000",
      "                            dwQuality: -1",
      "                            dwSampleSize: 2",
      "                            rcFrame.Left: 0",
      "                            rcFrame.Top: 0",
      "                            rcFrame.Right: 0",
      "                            rcFrame.Bottom: 0",
      "00000120:                 strf 18",
      "                            wFormatTag: 1 PCM",
      "                            nChannels: 1",
      "                            nSamplesPerSec: 8000",
      "                            nAvgBytesPerSec: 16000",
      "                            nBlockAlign: 2",
      "                            wBitsPerSample: 16",
      "                            cbSize: 0",
      "0000013A:       LIST 5020",
      "00000142:       movi",
      "00000146:       00dc 1000 .. video chunk - compressed DIB",
      "00000536:       01wb 4000 .. audio chunk",
      "000014DE:       idx1 32 .. video/audio chunk index table",
  };
  // The entries belong right after the idx1 line and before the closing one. The first starts past
  // the chunk header, 0x14DE + 8 = 0x14E6, and the second 16 bytes later.
  if (withIndexTable) {
    // Offsets count from the "movi" list type at 0x142: 0x146 - 0x142 = 4, 0x536 - 0x142 = 0x3F4.
    for (const char* line :
         {"000014E6:         ckid: 00dc", "                    dwFlags: 16, AVIIF_KEYFRAME",
          "                    dwChunkOffset: 00000004", "                    dwChunkLength: 1000",
          "000014F6:         ckid: 01wb", "                    dwFlags: 0",
          "                    dwChunkOffset: 000003F4", "                    dwChunkLength: 4000"})
      lines.emplace_back(line);
  }
  // The empty closing line ends the listing with or without the table.
  lines.emplace_back("");
  return lines;
}
