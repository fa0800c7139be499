/*
 * Maps a 16-bit wave format tag to a display name by searching a constant table, and builds a name
 * from the tag's digits when the search finds nothing.
 */
#include "decoders/WaveFormatNames.h"

#include <string_view>

#include "platform/Format.h"

namespace brisquen {

namespace {

// The names view string literals, which live as long as the program. A static_assert holds the
// table's length, so adding or removing a row means changing that count too.
struct WaveFormatEntry {
  uint16_t tag;
  std::string_view name;
};

// clang-format off
constexpr WaveFormatEntry kWaveFormatNames[] = {
  {0x0000, "WAVE_FORMAT_UNKNOWN"},
  {0x0001, "PCM"},
  {0x0002, "MS ADPCM"},
  {0x0005, "IBM CVSD"},
  {0x0006, "MS ALAW"},
  {0x0007, "MS MULAW"},
  {0x0010, "OKI ADPCM"},
  {0x0011, "Intel DVI/IMA ADPCM"},
  {0x0012, "MediaSpace ADPCM"},
  {0x0013, "Sierra ADPCM"},
  {0x0014, "Antex G723 ADPCM"},
  {0x0015, "DigiSTD"},
  {0x0016, "DigiFIX"},
  {0x0017, "Dialogic OKI ADPCM"},
  {0x0020, "Yamaha ADPCM"},
  {0x0021, "Sonarc"},
  {0x0022, "DSP Group TRUESPEECH"},
  {0x0023, "Echo SC1"},
  {0x0024, "AudioFile AF36"},
  {0x0025, "Aptx"},
  {0x0026, "AudioFile AF10"},
  {0x0030, "Dolby AC2"},
  {0x0031, "GSM610"},
  {0x0032, "MSN"},
  {0x0033, "Antex ADPCME"},
  {0x0034, "Control Res' VQLPC"},
  {0x0035, "DigiREAL"},
  {0x0036, "DigiADPCM"},
  {0x0037, "Control Res' CR10"},
  {0x0038, "NMS VBXADPCM"},
  {0x0039, "CS IMAADPCM"},
  {0x0040, "Antex G721 ADPCM"},
  {0x0050, "MPEG"},
  {0x0055, "MPEG3"},
  {0x0070, "L&H CELP 4.8kbit/s"},
  {0x0071, "L&H SBC 8kbit/s"},
  {0x0072, "L&H SBC 12kbit/s"},
  {0x0073, "L&H SBC 16kbit/s"},
  {0x0074, "Voxware RT"},
  {0x0075, "Voxware AC"},
  {0x0200, "Creative ADPCM"},
  {0x0202, "Creative FASTSPEECH 8"},
  {0x0203, "Creative FASTSPEECH 10"},
  {0x0300, "FM Towns SND"},
  {0x1000, "Olivetti GSM"},
  {0x1001, "Olivetti ADPCM"},
  {0x1002, "Olivetti CELP"},
  {0x1003, "Olivetti SBC"},
  {0x1004, "Olivetti OPR"},
};
// clang-format on

static_assert(std::size(kWaveFormatNames) == 49);

}  // namespace

// Scans from the top and returns the first match, so the rows need no sorting, but a repeated tag
// would hide its later row. Tag 0 has a row of its own.
std::string WaveFormatName(uint16_t tag) {
  for (const WaveFormatEntry& entry : kWaveFormatNames)
    if (entry.tag == tag) return std::string(entry.name);
  std::string name = "Unknown format ";
  // Padded to four digits: 0x0003 gives "Unknown format 0003".
  AppendHex(name, tag, 4);
  return name;
}

}  // namespace brisquen
