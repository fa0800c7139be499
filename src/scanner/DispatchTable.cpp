#include "scanner/DispatchTable.h"

#include <array>
#include <bitset>
#include <cstdint>

#include "decoders/LittleEndian.h"

namespace brisquen {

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

// The four bytes of an id, lowest first, with a to z made upper case and every other byte kept:
// all four at once, since every byte a walk steps over passes through here.
uint32_t FoldAsciiId(uint32_t id) {
  constexpr uint32_t kOnes = 0x01010101u;
  constexpr uint32_t kHighBits = 0x80808080u;
  const uint32_t low7 = id & ~kHighBits;
  const uint32_t atLeastA = low7 + (0x80 - 'a') * kOnes;
  const uint32_t aboveZ = low7 + (0x80 - 'z' - 1) * kOnes;
  const uint32_t lowerCase = atLeastA & ~aboveZ & ~id & kHighBits;
  return id - (lowerCase >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

bool HasZeroByte(uint32_t id) {
  return ((id - 0x01010101u) & ~id & 0x80808080u) != 0;
}

// Each pattern as a folded 32-bit value and the mask of the bytes it fixes, so that matching
// an id against a row is one AND and one comparison. Most ids a walk reads are stepped over,
// so two bit sets of the first and the last two characters that any row fixes turn nearly
// all of them away before the rows are tried.
struct CompiledTable {
  struct Row {
    uint32_t value = 0;
    uint32_t mask = 0;
  };
  std::array<Row, kRows> rows;
  std::bitset<65536> lastTwo;   // of rows that fix the last two characters
  std::bitset<65536> firstTwo;  // of rows that leave them open

  CompiledTable() {
    for (size_t r = 0; r < kRows; ++r) {
      for (size_t i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(kDispatchTable[r].pattern[i]);
        if (c == '?') continue;
        rows[r].value |= uint32_t{FoldAscii(c)} << (8 * i);
        rows[r].mask |= uint32_t{0xFF} << (8 * i);
      }
      if ((rows[r].mask >> 16) == 0xFFFF)
        lastTwo.set(rows[r].value >> 16);
      else
        firstTwo.set(rows[r].value & 0xFFFF);
    }
  }

  bool MayMatch(uint32_t folded) const {
    return lastTwo.test(folded >> 16) || firstTwo.test(folded & 0xFFFF);
  }
};

const CompiledTable kCompiled;

}  // namespace

const DispatchRow* FindDispatchRow(const unsigned char id[4]) {
  const uint32_t raw = Le32At(id);
  if (HasZeroByte(raw)) return nullptr;
  const uint32_t folded = FoldAsciiId(raw);
  if (!kCompiled.MayMatch(folded)) return nullptr;
  // The ids of a file repeat (00dc, 01wb, ... in every movi): the rows found last are kept,
  // so that most ids cost one look-up instead of a walk down the table.
  struct Found {
    uint32_t folded = 0;  // no id with a zero byte comes here, so 0 is never an id
    const DispatchRow* row = nullptr;
  };
  thread_local std::array<Found, 16> recent;
  Found& slot = recent[(folded * 0x9E3779B1u) >> 28];
  if (slot.folded == folded) return slot.row;
  const DispatchRow* row = nullptr;
  for (size_t r = 0; r < kRows && row == nullptr; ++r)
    if ((folded & kCompiled.rows[r].mask) == kCompiled.rows[r].value) row = &kDispatchTable[r];
  slot = {folded, row};
  return row;
}

}  // namespace brisquen
