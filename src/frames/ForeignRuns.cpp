#include "frames/ForeignRuns.h"

#include <algorithm>

namespace brisquen {

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// How many bytes the UTF-8 sequence that `lead` begins has; 0 for a byte that begins none.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether a block reads as text. A character cut by the block's edges counts: the block
// before or after holds the rest of it.
bool IsText(std::span<const unsigned char> block) {
  size_t at = 0;
  while (at < block.size() && at < 3 && IsContinuation(block[at])) ++at;
  while (at < block.size()) {
    const unsigned char byte = block[at];
    if ((byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r' ||
        byte == '\f') {
      ++at;
      continue;
    }
    const size_t length = SequenceLength(byte);
    if (length == 0) return false;
    const size_t end = std::min(at + length, block.size());
    for (size_t k = at + 1; k < end; ++k)
      if (!IsContinuation(block[k])) return false;
    at = end;
  }
  return true;
}

bool HasLineBreak(std::span<const unsigned char> bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](unsigned char byte) { return byte == '\n' || byte == '\r'; });
}

// What a whole block of the disk's holds, where its codec's bytes should be.
struct BlockClass {
  bool foreign = false;  // no codec writes it
  ForeignRun::Kind kind = ForeignRun::Kind::Text;
  unsigned char filler = 0;
  bool operator==(const BlockClass&) const = default;
};

BlockClass ClassOf(std::span<const unsigned char> block) {
  const unsigned char byte = block[0];
  // Zeros are FindZeroRun's.
  if (std::all_of(block.begin(), block.end(), [byte](unsigned char b) { return b == byte; }))
    return {byte != 0, ForeignRun::Kind::Filler, byte};
  return {IsText(block), ForeignRun::Kind::Text, 0};
}

}  // namespace

std::optional<ForeignRun> FindZeroRun(std::span<const unsigned char> bytes, uint64_t body) {
  size_t tail = 0;
  while (tail < bytes.size() && bytes[bytes.size() - 1 - tail] == 0) ++tail;
  if (tail >= kZeroTail)
    return ForeignRun{ForeignRun::Kind::Zeros, body + bytes.size() - tail, tail, true};
  std::optional<ForeignRun> longest;
  for (size_t at = 0; at < bytes.size();) {
    if (bytes[at] != 0) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < bytes.size() && bytes[end] == 0) ++end;
    const uint64_t first = body + at, last = body + end;
    const uint64_t aligned = (first + kDiskBlock - 1) / kDiskBlock * kDiskBlock;
    if (aligned + kDiskBlock <= last && (!longest || end - at > longest->length))
      longest = ForeignRun{ForeignRun::Kind::Zeros, first, end - at, false};
    at = end;
  }
  return longest;
}

std::optional<ForeignRun> FindForeignBlocks(std::span<const unsigned char> bytes, uint64_t body) {
  std::optional<ForeignRun> longest;
  // From the first block of the disk's that lies whole in the frame.
  const auto first = static_cast<size_t>((kDiskBlock - body % kDiskBlock) % kDiskBlock);
  size_t runBegin = first;
  BlockClass kind;  // of the blocks from runBegin on
  const auto close = [&](size_t end) {
    const std::span<const unsigned char> run = bytes.subspan(runBegin, end - runBegin);
    if (run.empty() || !kind.foreign || (longest && run.size() <= longest->length)) return;
    if (kind.kind == ForeignRun::Kind::Text && !HasLineBreak(run)) return;
    longest = ForeignRun{kind.kind, body + runBegin, run.size(), end == bytes.size(), kind.filler};
  };
  size_t at = first;
  for (; at + kDiskBlock <= bytes.size(); at += kDiskBlock) {
    const BlockClass block = ClassOf(bytes.subspan(at, kDiskBlock));
    if (at > runBegin && block == kind) continue;
    close(at);
    runBegin = at;
    kind = block;
  }
  if (first < bytes.size()) close(at);
  return longest;
}

std::optional<ForeignRun> FindForeignRun(std::span<const unsigned char> bytes, uint64_t body) {
  std::optional<ForeignRun> zeros = FindZeroRun(bytes, body);
  return zeros ? zeros : FindForeignBlocks(bytes, body);
}

}  // namespace brisquen
