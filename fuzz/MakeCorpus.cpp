// Writes the fuzzer's byte-exact seeds into a folder: small files that reach every row of the
// dispatch table, every decoder and the walk's odd corners, so that the fuzzer starts from
// them rather than from nothing. The committed fuzz/corpus/ was made by
//   build/release/fuzz/brisquen_make_corpus fuzz/corpus

#include <cstdio>
#include <fstream>
#include <string>

#include "AviFixtures.h"
#include "RiffBuilder.h"
#include "WorkedExample.h"

using namespace riff;

namespace {

std::string StreamHeader(std::string_view type, std::string_view handler) {
  return std::string(type) + std::string(handler) + Le32(0) + Le16(0) + Le16(0) + Le32(0) +
         Le32(1) + Le32(25) + Le32(0) + Le32(10) + Le32(4096) + Le32(0xFFFFFFFF) + Le32(0) +
         Le16(0) + Le16(0) + Le16(64) + Le16(48);
}

std::string IndexEntry(std::string_view id, uint32_t flags, uint32_t offset, uint32_t length) {
  return std::string(id) + Le32(flags) + Le32(offset) + Le32(length);
}

// An OpenDML file: stream lists with "indx", "strn" and "strd", a standard index in "movi",
// and a second RIFF of form AVIX.
std::string OpenDml() {
  const std::string indx = Le16(2) + std::string{0, 1} + Le32(1) + "00dc" + Zeros(12) +
                           Le32(0x200) + Le32(0) + Le32(16) + Le32(1);
  const std::string ix00 = Le16(2) + std::string{0, 1} + Le32(1) + "00dc" + Le32(0x200) + Le32(0) +
                           Le32(0) + Le32(8) + Le32(6);
  return Riff("AVI ", List("hdrl", List("strl", Chunk("strh", StreamHeader("vids", "DIB ")) +
                                                    Chunk("strd", "codec") +
                                                    Chunk("strn", std::string("Feedback\0", 9)) +
                                                    Chunk("indx", indx))) +
                          List("movi", Chunk("ix00", ix00) + Chunk("00dc", "frame!"))) +
         Riff("AVIX", List("movi", Chunk("01wb", "pcm") + Chunk("00ix", Le16(2) + Zeros(6))));
}

// Records shorter and longer than their layouts, an audio stream of the older 16-byte
// format, and a video format with a colour table.
std::string ShortAndLongBodies() {
  const std::string avih = Le32(0) + Le32(7) + Le32(0) + Le32(0x30);
  const std::string wave16 = Le16(0x55) + Le16(2) + Le32(44100) + Le32(16000) + Le16(1) + Le16(0);
  const std::string bitmap = Le32(40) + Le32(4) + Le32(static_cast<uint32_t>(-4)) + Le16(1) +
                             Le16(8) + Zeros(4) + Le32(16) + Zeros(8) + Le32(2) + Le32(2) +
                             std::string("\x00\x00\xff\x00\xff\xff\xff\x00", 8);
  return Riff(
      "AVI ",
      List("hdrl", Chunk("avih", avih) +
                       List("strl", Chunk("strh", StreamHeader("auds", Zeros(4)).substr(0, 30)) +
                                        Chunk("strf", wave16)) +
                       List("strl", Chunk("strh", StreamHeader("vids", " RLE") + "more") +
                                        Chunk("strf", bitmap)) +
                       Chunk("indx", Le16(4) + Zeros(14))));
}

// An INFO list (its type is stepped over), text bodies with and without a zero byte, a JUNK
// chunk of odd size and an idx1 whose body ends in a part of an entry.
std::string InfoJunkAndIndex() {
  const std::string info =
      List("INFO", Chunk("IART", std::string("someone\0", 8)) + Chunk("ICMT", "odd") +
                       Chunk("ICRD", "2024") + Chunk("isft", "writer"));
  const std::string idx1 = IndexEntry("00dc", 0x10, 4, 6) +
                           IndexEntry("01wb", 0x0FFF0171, 0xFFFFFFFF, 0xFFFFFFFF) + "tail123";
  return Riff("AVI ", info +
                          Chunk("JUNK", std::string("\x1f\x20\x7f\xff"
                                                    "padding",
                                                    11)) +
                          List("movi", Chunk("00dc", "frame!") + Chunk("01wb", "pc")) +
                          Chunk("idx1", idx1));
}

// Lower-case ids, "rec " lists, bytes that form no id between chunks, a chunk id with a zero
// byte, and a last chunk whose size runs past the end of the file.
std::string OddWalk() {
  return Chunk("riff", "avi " + Chunk("list", "rec " + Chunk("00db", "x") + Chunk("00pc", "pal"))) +
         NoIdBytes(9) + std::string("\0\0\0\1", 4) + Chunk("hdrx", "") + Header("01wb", 4000) +
         "cut";
}

// For the structure reading: the hostile shapes that took it out of linear time or crashed
// its window, small enough for the fuzzer's length limit.

// Lists nested `levels` deep, each with a movi and an idx1 after the list inside it.
std::string DeepWithIndexes(uint32_t levels) {
  const std::string idx1 = Chunk("idx1", IndexEntry("00dc", 0x10, 4, 2));
  const std::string movi = List("movi", Chunk("00dc", "ab"));
  std::string inner;
  for (uint32_t level = 0; level < levels; ++level) inner = List("deep", inner + movi + idx1);
  return Riff("AVI ", inner);
}

// A super index whose entries point at itself and at a second super index that points back.
std::string CyclicSuperIndexes() {
  const auto indx = [](uint64_t target) {
    return Le16(4) + std::string{0, 0} + Le32(1) + "00dc" + Zeros(12) +
           Le32(static_cast<uint32_t>(target)) + Le32(0) + Le32(40) + Le32(1);
  };
  // RIFF header 12, LIST hdrl 12, LIST strl 12: the first indx at 36, the second at 84.
  return Riff("AVI ",
              List("hdrl", List("strl", Chunk("indx", indx(84)) + Chunk("indx", indx(36)))));
}

// Index headers that promise what no body holds: entries of 0xFFFF longs, 2^32-1 in use, and a
// standard index whose base lies near 2^64.
std::string HostileIndexHeaders() {
  const std::string wide = Le16(0xFFFF) + std::string{0, 1} + Le32(0xFFFFFFFF) + "00dc" +
                           Le32(0xFFFFF000) + Le32(0xFFFFFFFF) + Le32(0) + Le32(0x2000) + Le32(2);
  const std::string none = Le16(0) + std::string{0, 0} + Le32(0xFFFFFFFF) + "01wb" + Zeros(12);
  return Riff("AVI ", List("hdrl", Chunk("indx", none)) +
                          List("movi", Chunk("ix00", wide) + Chunk("00dc", "frame!")));
}

// Every size 0xFFFFFFFF, and a form of size 0 before one.
std::string AllSizesMax() {
  return Header("RIFF", 0) + "AVI " + Header("RIFF", 0xFFFFFFFF) + "AVI " +
         Header("LIST", 0xFFFFFFFF) + "movi" + Header("00dc", 0xFFFFFFFF) + "ab" +
         Header("idx1", 0xFFFFFFFF);
}

// Printable text where chunks should be, and control characters in the texts of INFO.
std::string TextForChunks() {
  return Riff("AVI ", List("INFO", Chunk("INAM", "\x1b[2J\x7f\xc2\x9b\xc2\x9dname") +
                                       Chunk("ICMT", std::string("\0\r\n\t", 4))) +
                          List("movi",
                               "Lorem ipsum dolor sit amet, consectetur adipiscing elit, "
                               "sed do eiusmod tempor incididunt ut labore et dolore"));
}

bool WriteFile(const std::string& folder, const char* name, const std::string& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: brisquen_make_corpus FOLDER\n", stderr);
    return 64;
  }
  const std::string folder = argv[1];
  const bool ok = WriteFile(folder, "worked-example.avi", WorkedExampleFile()) &&
                  WriteFile(folder, "opendml.avi", OpenDml()) &&
                  WriteFile(folder, "short-and-long-bodies.avi", ShortAndLongBodies()) &&
                  WriteFile(folder, "info-junk-index.avi", InfoJunkAndIndex()) &&
                  WriteFile(folder, "odd-walk.avi", OddWalk()) &&
                  // For the structure reading: the indexes of three forms, and a frame whose
                  // size was damaged into 1 GiB.
                  WriteFile(folder, "opendml-three-forms.avi", avi::OpenDmlStandIn()) &&
                  WriteFile(folder, "damaged-frame-size.avi",
                            avi::Patched(avi::SoundAvi(), 228, Le32(0x40000000))) &&
                  WriteFile(folder, "deep-with-indexes.avi", DeepWithIndexes(10000)) &&
                  WriteFile(folder, "cyclic-super-indexes.avi", CyclicSuperIndexes()) &&
                  WriteFile(folder, "hostile-index-headers.avi", HostileIndexHeaders()) &&
                  WriteFile(folder, "all-sizes-max.avi", AllSizesMax()) &&
                  WriteFile(folder, "text-for-chunks.avi", TextForChunks());
  if (!ok) std::fprintf(stderr, "cannot write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
