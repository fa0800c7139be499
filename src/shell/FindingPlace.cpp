#include "shell/FindingPlace.h"

#include <algorithm>

#include "decoders/AviRecords.h"
#include "decoders/ChunkIds.h"

namespace brisquen {

namespace {

// Bytes of the header of a chunk at `at`, from one place in it to another.
FindingPlace HeaderBytes(uint64_t at, size_t from, size_t to) {
  return {at + from, at + to};
}

// The bytes from a skipped run's start to the chunk after it, or to the end of the list or
// the file that holds it.
uint64_t EndOfSkippedRun(const Finding& finding, const ChunkTree& tree, uint64_t fileSize) {
  uint64_t end = fileSize;
  if (finding.node != kNoNode && finding.node < tree.Size())
    end = std::min(end, tree[finding.node].End());
  const uint32_t before = tree.FindAtOrBefore(finding.offset);
  const uint32_t next = before == kNoNode ? 0 : before + 1;
  for (uint32_t node = next; node < tree.Size(); ++node) {
    if (tree[node].offset <= finding.offset) continue;
    end = std::min(end, tree[node].offset);
    break;
  }
  return std::max(end, finding.offset);
}

}  // namespace

FindingPlace PlaceOfFinding(const Finding& finding, const ChunkTree& tree, uint64_t fileSize) {
  const uint64_t at = finding.offset;
  const bool hasNode = finding.node != kNoNode && finding.node < tree.Size();
  switch (finding.kind) {
    case FindingKind::NotRiff:
    case FindingKind::NotAvi:
      return HeaderBytes(at, kChunkIdAt, kChunkSizeAt);
    case FindingKind::PastEndOfFile:
    case FindingKind::PastParent:
    case FindingKind::ShortRecord:
      return HeaderBytes(at, kChunkSizeAt, kChunkHeaderSize);
    case FindingKind::MissingPadByte:
      // The odd size of the chunk that the next one follows too closely.
      if (!hasNode) return {at, at + 1};
      return HeaderBytes(tree[finding.node].offset, kChunkSizeAt, kChunkHeaderSize);
    case FindingKind::SkippedBytes:
      return {at, EndOfSkippedRun(finding, tree, fileSize)};
    case FindingKind::IndexEntry:
    case FindingKind::OdmlIndexEntry:
      // The entry's row marks its bytes.
      return {};
    case FindingKind::FrameCount:
      if (hasNode && tree[finding.node].body == BodyKind::StreamHeader)
        return {.field = &FieldOf(StreamHeaderField::dwLength)};
      if (hasNode && tree[finding.node].body == BodyKind::OdmlHeader)
        return {.field = &FieldOf(OdmlHeaderField::dwTotalFrames)};
      return {.field = &FieldOf(MainHeaderField::dwTotalFrames)};
    case FindingKind::StreamCount:
      return {.field = &FieldOf(MainHeaderField::dwStreams)};
    case FindingKind::MissingIndex:
      return {.field = &FieldOf(MainHeaderField::dwFlags)};
    case FindingKind::Unfinished:
    case FindingKind::BadSize:
      // The size field that cannot be right.
      return HeaderBytes(at, kChunkSizeAt, kChunkHeaderSize);
    case FindingKind::JoinedFile:
    case FindingKind::MissingMovi:
      // The header of the form or list, with its type.
      return HeaderBytes(at, kChunkIdAt, kListHeaderSize);
    case FindingKind::WriterHabit:
    case FindingKind::DeepNesting:
      // The header of the chunk or list it names: where a habit is met, or the nesting cut.
      return HeaderBytes(at, kChunkIdAt, kChunkHeaderSize);
    case FindingKind::FrameDamaged:
    case FindingKind::KeyFrame:
    case FindingKind::FrameFormat:
    case FindingKind::FrameUnchecked:
      // The first eight bytes of what it is about: the frame's chunk header, the stream's strh
      // or strf, or an index entry with its flags word.
      return HeaderBytes(at, kChunkIdAt, kChunkHeaderSize);
  }
  return {};
}

}  // namespace brisquen
