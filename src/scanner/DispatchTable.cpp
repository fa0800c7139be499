#include "scanner/DispatchTable.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::string_view kIndexTable = " .. video/audio chunk index table";

// clang-format off
constexpr DispatchRow kDispatchTable[] = {
  {"RIFF", IndentRule::AddTwo,   ChunkKind::Riff,           ""},
  {"AVI ", IndentRule::AddTwo,   ChunkKind::FormOrListType, ""},
  {"AVIX", IndentRule::AddTwo,   ChunkKind::FormOrListType, ""},
  {"hdrx", IndentRule::Keep,     ChunkKind::Plain,          ""},
  {"LIST", IndentRule::ListRule, ChunkKind::List,           ""},
  {"hdrl", IndentRule::AddTwo,   ChunkKind::FormOrListType, ""},
  {"avih", IndentRule::Keep,     ChunkKind::AviHeader,      ""},
  {"strl", IndentRule::AddTwo,   ChunkKind::FormOrListType, ""},
  {"strh", IndentRule::Keep,     ChunkKind::StreamHeader,   ""},
  {"strf", IndentRule::Keep,     ChunkKind::StreamFormat,   ""},
  {"strd", IndentRule::Keep,     ChunkKind::Plain,          ""},
  {"strn", IndentRule::Keep,     ChunkKind::StreamName,     ""},
  {"movi", IndentRule::Keep,     ChunkKind::FormOrListType, ""},
  {"??dc", IndentRule::Keep,     ChunkKind::Plain,          " .. video chunk - compressed DIB"},
  {"??db", IndentRule::Keep,     ChunkKind::Plain,          " .. video chunk - uncompressed DIB"},
  {"??wb", IndentRule::Keep,     ChunkKind::Plain,          " .. audio chunk"},
  {"??pc", IndentRule::Keep,     ChunkKind::Plain,          " .. palette change"},
  {"rec ", IndentRule::AddTwo,   ChunkKind::FormOrListType, ""},
  // INFO chunks, each a text; Plain ones show only their chunk line.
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
  {"idit", IndentRule::SetSix,   ChunkKind::InfoText,       ""},
  {"ismp", IndentRule::SetSix,   ChunkKind::InfoText,       ""},
  // The end of the INFO ids.
  {"idx1", IndentRule::SetSix,   ChunkKind::Idx1,           kIndexTable},
  {"indx", IndentRule::Keep,     ChunkKind::IndexHeader,    kIndexTable},
  // OpenDML standard index chunks: ix00, ix01, ... and the 00ix that some writers use.
  {"ix??", IndentRule::Keep,     ChunkKind::IndexHeader,    kIndexTable},
  {"??ix", IndentRule::Keep,     ChunkKind::IndexHeader,    kIndexTable},
  {"JUNK", IndentRule::SetSix,   ChunkKind::Junk,           ""},
};
// clang-format on

constexpr size_t kRows = std::size(kDispatchTable);

unsigned char FoldAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// Each pattern as a folded 32-bit value and the mask of the bytes it fixes, so that matching
// an id against a row is one AND and one comparison.
struct CompiledRow {
  uint32_t value;
  uint32_t mask;
};

const std::array<CompiledRow, kRows>& CompiledRows() {
  static const std::array<CompiledRow, kRows> rows = [] {
    std::array<CompiledRow, kRows> compiled{};
    for (size_t r = 0; r < kRows; ++r) {
      for (int i = 0; i < 4; ++i) {
        const unsigned char c = static_cast<unsigned char>(kDispatchTable[r].pattern[static_cast<size_t>(i)]);
        if (c == '?') continue;
        compiled[r].value |= uint32_t{FoldAscii(c)} << (8 * i);
        compiled[r].mask |= uint32_t{0xFF} << (8 * i);
      }
    }
    return compiled;
  }();
  return rows;
}

}  // namespace

const DispatchRow* FindDispatchRow(const unsigned char id[4]) {
  uint32_t folded = 0;
  for (int i = 0; i < 4; ++i) folded |= uint32_t{FoldAscii(id[i])} << (8 * i);
  const auto& rows = CompiledRows();
  for (size_t r = 0; r < kRows; ++r)
    if ((folded & rows[r].mask) == rows[r].value) return &kDispatchTable[r];
  return nullptr;
}
