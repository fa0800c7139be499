#pragma once
// Whole AVI files for the structure reading's tests, built with the RIFF builder: a small sound
// file with its parts open to change, and a stand-in for an OpenDML file of several RIFF forms.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace avi {

std::string MainHeader(uint32_t totalFrames, uint32_t streams, uint32_t flags = 0x10);
std::string StreamHeader(std::string_view type, uint32_t length);
std::string BitmapInfo();
std::string WaveFormat();
std::string Idx1Entry(std::string_view id, uint32_t flags, uint32_t offset, uint32_t length);

struct Parts {
  uint32_t totalFrames = 2;
  uint32_t streams = 1;
  uint32_t flags = 0x10;  // AVIF_HASINDEX
  uint32_t length = 2;    // of the video stream
  std::string strf = BitmapInfo();
  // The chunks of movi, id and body.
  std::vector<std::pair<std::string, std::string>> movi = {{"00dc", "abcd"}, {"00dc", "xyz"}};
  bool idx1 = true;
  bool idx1FromFileStart = false;  // offsets from the file's start rather than from 'movi'
};

// The three parts of a sound AVI, each a whole chunk: hdrl (avih, one video strl of strh and
// strf), movi and idx1 (empty when there is none), consistent with each other wherever they
// stand in a file.
struct Pieces {
  std::string hdrl;
  std::string movi;
  std::string idx1;
};
Pieces SoundAviPieces(const Parts& parts = {});

// RIFF 'AVI ' holding hdrl, movi and idx1 in that order. With the defaults: hdrl at 12, avih at 24,
// strl at 88, strh at 100, strf at 164, movi at 212 (its type at 220), 00dc at 224 and 236 (3 bytes
// and a pad byte), idx1 at 248 with its entries at 256 and 272; 288 bytes.
std::string SoundAvi(const Parts& parts = {});

// An OpenDML file of three RIFF forms (AVI, AVIX, AVIX) with one video stream: its super index
// in strl, dmlh, a standard index ix00 in each movi, and idx1 for the first form; two frames a
// form, six in all. Every index entry points where it should.
std::string OpenDmlStandIn();

// `bytes` with `patch` written over them at `offset`.
std::string Patched(std::string bytes, size_t offset, std::string_view patch);

}  // namespace avi
