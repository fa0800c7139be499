/*
 * Builds AVI files as byte strings, from single header records up to whole RIFF forms, with the
 * builder's little-endian and chunk helpers. The one-form path makes hdrl, movi and idx1 as
 * separate pieces and then joins them. The OpenDML path measures its pieces before it fills in the
 * super index, because that index in hdrl holds file positions of chunks that come after it.
 */
#include "AviFixtures.h"

#include "RiffBuilder.h"

using namespace riff;

namespace avi {

// The body is 56 bytes with totalFrames at byte 16; 40000 microseconds a frame agrees with the 25
// frames a second of StreamHeader.
std::string MainHeader(uint32_t totalFrames, uint32_t streams, uint32_t flags) {
  return Le32(40000) + Le32(250000) + Le32(0) + Le32(flags) + Le32(totalFrames) + Le32(0) +
         Le32(streams) + Le32(4096) + Le32(32) + Le32(24) + Zeros(16);
}

std::string StreamHeader(std::string_view type, uint32_t length) {
  return std::string(type) + "MJPG" + Le32(0) + Le16(0) + Le16(0) + Le32(0) + Le32(1) + Le32(25) +
         Le32(0) + Le32(length) + Le32(4096) + Le32(0xFFFFFFFF) + Le32(0) + Le16(0) + Le16(0) +
         Le16(32) + Le16(24);
}

std::string BitmapInfo() {
  return Le32(40) + Le32(32) + Le32(24) + Le16(1) + Le16(24) + "MJPG" + Le32(2304) + Zeros(16);
}

std::string WaveFormat() {
  return Le16(1) + Le16(1) + Le32(8000) + Le32(16000) + Le16(2) + Le16(16);
}

std::string Idx1Entry(std::string_view id, uint32_t flags, uint32_t offset, uint32_t length) {
  return std::string(id) + Le32(flags) + Le32(offset) + Le32(length);
}

// The counts in the headers are taken from `parts` as given, not from parts.movi, so a caller that
// adds a chunk must raise totalFrames and length too if they are to agree.
Pieces SoundAviPieces(const Parts& parts) {
  const std::string hdrl =
      List("hdrl", Chunk("avih", MainHeader(parts.totalFrames, parts.streams, parts.flags)) +
                       List("strl", Chunk("strh", StreamHeader("vids", parts.length)) +
                                        Chunk("strf", parts.strf)));
  std::string movi;
  std::string index;
  const size_t moviType = 12 + hdrl.size() + 8;  // where the offsets count from
  for (const auto& [id, body] : parts.movi) {
    // Taken before the chunk is appended, so it points at the chunk's header: 4 for the first,
    // past the 'movi' type, then 16 after "abcd" (8 + 4 bytes more).
    const size_t offset = 4 + movi.size();
    index += Idx1Entry(id, 0x10,
                       static_cast<uint32_t>(parts.idx1FromFileStart ? moviType + offset : offset),
                       static_cast<uint32_t>(body.size()));
    movi += Chunk(id, body);
  }
  return {hdrl, List("movi", movi), parts.idx1 ? Chunk("idx1", index) : ""};
}

std::string SoundAvi(const Parts& parts) {
  const Pieces pieces = SoundAviPieces(parts);
  return Riff("AVI ", pieces.hdrl + pieces.movi + pieces.idx1);
}

namespace {

std::string IndexHeader(uint16_t longsPerEntry, uint8_t type, uint32_t inUse,
                        std::string_view chunkId) {
  // The braces make a string of two bytes, 0 and the type; parentheses would ask for a count of
  // characters instead.
  return Le16(longsPerEntry) + std::string{0, static_cast<char>(type)} + Le32(inUse) +
         std::string(chunkId);
}

}  // namespace

std::string OpenDmlStandIn() {
  // Each form's movi: two frames, then the standard index of those two. The offsets of its
  // entries count from the form's 'movi' type and point at each frame's body.
  constexpr uint32_t kFrame = 6;
  const auto movi = [&](uint64_t moviType) {
    const std::string frames =
        Chunk("00dc", std::string(kFrame, 'F')) + Chunk("00dc", std::string(kFrame, 'G'));
    // Each frame chunk takes 14 bytes, so the bodies lie at 12 and 26 from the type. The high bit
    // marks the second frame as no keyframe, as its idx1 flags of 0 do.
    const std::string ix = IndexHeader(2, 1, 2, "00dc") + Le64(moviType) + Le32(0) + Le32(4 + 8) +
                           Le32(kFrame) + Le32(4 + 14 + 8) + Le32(kFrame | 0x80000000u);
    return List("movi", frames + Chunk("ix00", ix));
  };
  // The sizes of the pieces, to place the super index entries before the forms are built.
  const std::string superPlaceholder = IndexHeader(4, 0, 3, "00dc") + Zeros(12) + Zeros(3 * 16);
  const auto hdrlWith = [&](const std::string& indx) {
    return List("hdrl", Chunk("avih", MainHeader(2, 1)) +
                            List("strl", Chunk("strh", StreamHeader("vids", 6)) +
                                             Chunk("strf", BitmapInfo()) + Chunk("indx", indx)) +
                            List("odml", Chunk("dmlh", Le32(6) + Zeros(244))));
  };
  // The placeholder is as long as the real index, 24 + 3 * 16 = 72 bytes, so hdrl keeps this size
  // once the true entries are in.
  const size_t hdrlSize = hdrlWith(superPlaceholder).size();
  const uint64_t firstMovi = 12 + hdrlSize;
  const std::string movi0 = movi(firstMovi + 8);
  // The idx1 of the first form: its two frames, from 'movi'.
  const std::string idx1 = Idx1Entry("00dc", 0x10, 4, kFrame) + Idx1Entry("00dc", 0, 18, kFrame);
  const uint64_t form1 = 12 + hdrlSize + movi0.size() + 8 + idx1.size();
  // Only the base offset differs between the movi lists, so movi0's size serves for every form.
  const uint64_t form2 = form1 + 12 + movi0.size();
  const uint64_t ixInMovi = 8 + 4 + 2 * 14;  // from the movi list's header to its ix00
  const uint32_t ixSize = 24 + 2 * 8;
  std::string indx = IndexHeader(4, 0, 3, "00dc") + Zeros(12);
  // An entry's size counts the 8 bytes of the ix00 chunk header: 40 + 8 = 48.
  for (const uint64_t moviAt : {firstMovi, form1 + 12, form2 + 12})
    indx += Le64(moviAt + ixInMovi) + Le32(ixSize + 8) + Le32(2);
  return Riff("AVI ", hdrlWith(indx) + movi0 + Chunk("idx1", idx1)) +
         Riff("AVIX", movi(form1 + 12 + 8)) + Riff("AVIX", movi(form2 + 12 + 8));
}

// The length stays the same only while the patch ends within `bytes`; one that runs past the end
// lengthens the string.
std::string Patched(std::string bytes, size_t offset, std::string_view patch) {
  bytes.replace(offset, patch.size(), patch);
  return bytes;
}

}  // namespace avi
