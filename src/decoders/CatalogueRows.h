#pragma once
// The chunk catalogue's rows (ChunkCatalogue.h), the records of a stream's format by the
// stream's type, and the size of the largest record that any of them is read as. A record
// that a chunk body holds is named here once, by its row: the buffers that hold a record take
// their size from these tables.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "decoders/AviRecords.h"
#include "decoders/ChunkCatalogue.h"

namespace brisquen {

inline constexpr std::string_view kIndexTableSuffix = " .. video/audio chunk index table";

// clang-format off
inline constexpr CatalogueRow kCatalogueRows[] = {
  {"RIFF", IndentRule::AddTwo,   ChunkKind::Riff,           ""},
  {"AVI ", IndentRule::AddTwo,   ChunkKind::FormOrListType, ""},
  {"AVIX", IndentRule::AddTwo,   ChunkKind::FormOrListType, ""},
  {"hdrx", IndentRule::Keep,     ChunkKind::Plain,          ""},
  {"LIST", IndentRule::ListRule, ChunkKind::List,           ""},
  {"hdrl", IndentRule::AddTwo,   ChunkKind::FormOrListType, ""},
  {"avih", IndentRule::Keep,     ChunkKind::Record,         "", BodyKind::MainHeader,   &kMainAVIHeader},
  {"strl", IndentRule::AddTwo,   ChunkKind::FormOrListType, ""},
  {"strh", IndentRule::Keep,     ChunkKind::StreamHeader,   "", BodyKind::StreamHeader, &kAVIStreamHeader},
  {"strf", IndentRule::Keep,     ChunkKind::StreamFormat,   ""},
  {"strd", IndentRule::Keep,     ChunkKind::Plain,          ""},
  {"strn", IndentRule::Keep,     ChunkKind::StreamName,     "", BodyKind::Text},
  {"movi", IndentRule::Keep,     ChunkKind::FormOrListType, ""},
  {"??dc", IndentRule::Keep,     ChunkKind::Plain,          " .. video chunk - compressed DIB"},
  {"??db", IndentRule::Keep,     ChunkKind::Plain,          " .. video chunk - uncompressed DIB"},
  {"??wb", IndentRule::Keep,     ChunkKind::Plain,          " .. audio chunk"},
  {"??pc", IndentRule::Keep,     ChunkKind::Plain,          " .. palette change"},
  {"rec ", IndentRule::AddTwo,   ChunkKind::FormOrListType, ""},
  // INFO chunks, each a text; Plain ones show only their chunk line. In an INFO list the
  // structure reading takes every chunk for a text; cameras also write the date and a time
  // code into hdrl, outside one.
  {"IARL", IndentRule::SetSix,   ChunkKind::Plain,          ""},
  {"IART", IndentRule::SetSix,   ChunkKind::InfoText,       ""},
  {"ICMS", IndentRule::SetSix,   ChunkKind::InfoText,       ""},
  {"ICMT", IndentRule::SetSix,   ChunkKind::InfoText,       ""},
  {"ICOP", IndentRule::SetSix,   ChunkKind::InfoText,       ""},
  {"ICRD", IndentRule::SetSix,   ChunkKind::Plain,          ""},
  {"ICRP", IndentRule::SetSix,   ChunkKind::Plain,          ""},
  {"IDIM", IndentRule::SetSix,   ChunkKind::Plain,          ""},
  {"IDPI", IndentRule::SetSix,   ChunkKind::Plain,          ""},
  {"IENG", IndentRule::SetSix,   ChunkKind::InfoText,       ""},
  {"IGNR", IndentRule::SetSix,   ChunkKind::InfoText,       ""},
  {"ikey", IndentRule::SetSix,   ChunkKind::InfoText,       ""},
  {"ilgt", IndentRule::SetSix,   ChunkKind::Plain,          ""},
  {"inam", IndentRule::SetSix,   ChunkKind::InfoText,       ""},
  {"iprd", IndentRule::SetSix,   ChunkKind::InfoText,       ""},
  {"isft", IndentRule::SetSix,   ChunkKind::InfoText,       ""},
  {"isbj", IndentRule::SetSix,   ChunkKind::InfoText,       ""},
  {"IDIT", IndentRule::SetSix,   ChunkKind::InfoText,       "", BodyKind::Text},
  {"ISMP", IndentRule::SetSix,   ChunkKind::InfoText,       "", BodyKind::Text},
  // The end of the INFO ids.
  {"idx1", IndentRule::SetSix,   ChunkKind::Idx1,           kIndexTableSuffix, BodyKind::Idx1},
  {"indx", IndentRule::Keep,     ChunkKind::IndexHeader,    kIndexTableSuffix, BodyKind::OdmlIndex},
  // OpenDML standard index chunks: ix00, ix01, ... and the 00ix that some writers use.
  {"ix??", IndentRule::Keep,     ChunkKind::IndexHeader,    kIndexTableSuffix, BodyKind::OdmlIndex},
  {"??ix", IndentRule::Keep,     ChunkKind::IndexHeader,    kIndexTableSuffix, BodyKind::OdmlIndex},
  {"JUNK", IndentRule::SetSix,   ChunkKind::Junk,           ""},
  // Ids the listing does not know.
  {"dmlh", IndentRule::Keep,     ChunkKind::Unlisted,       "", BodyKind::OdmlHeader,   &kOdmlHeader},
};
// clang-format on

// A stream's "strf" holds the format of its type.
struct StreamFormatRow {
  std::string_view streamType;  // fccType of the stream header, in either case
  BodyKind body;
  const RecordLayout* record;
};
inline constexpr StreamFormatRow kStreamFormats[] = {
    {"vids", BodyKind::VideoFormat, &kBitmapInfoHeader},
    {"auds", BodyKind::AudioFormat, &kWaveFormatEx},
};

// A buffer of this size holds whole any record that a body is read as: one a row names, a
// stream's format, or either header of an OpenDML index, which the index's own type chooses.
constexpr size_t kLargestRecord = [] {
  size_t largest = std::max(kIndxHeader.size, kStandardIndexHeader.size);
  for (const CatalogueRow& row : kCatalogueRows) largest = std::max(largest, row.record->size);
  for (const StreamFormatRow& format : kStreamFormats)
    largest = std::max(largest, format.record->size);
  return largest;
}();

}  // namespace brisquen
