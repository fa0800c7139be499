#include <cstring>
#include <limits>

#include "decoders/ChunkCatalogue.h"
#include "platform/CheckedMath.h"
#include "platform/Format.h"
#include "scanner/ChunkScanner.h"
#include "scanner/LineForms.h"
#include "scanner/Padding.h"

namespace brisquen {

namespace {
constexpr uint64_t kSixSpaces = 6;
constexpr int64_t kTwoGiB = int64_t{1} << 31;

bool HasSize(ChunkKind kind) {
  return kind != ChunkKind::FormOrListType;
}
}  // namespace

ScanResult ChunkScanner::ScanFile(std::string_view rawName) {
  const std::string name(TrimControl(rawName));
  if (name.empty()) return {};
  return ScanFileAsNamed(name);
}

ScanResult ChunkScanner::ScanFileAsNamed(const std::string& name) {
  if (name.empty()) return {};
  // From here on this scan replaces any walk that is running below it on the stack.
  const unsigned scan = ++ScanGeneration;
  S.Indent = 0;
  S.ListEnd = 0;
  S.StopScan = false;
  hostRefused_ = false;
  NoteErrorLine(ErrorLineCause::None);

  // The two lines before the walk name their cause even when the host refuses them: the
  // reason is the file's, and the host says its own.
  if (const int missing = MissingFileError(name); missing != 0) {
    FailWith(ErrorLineCause::FileDoesNotExist, "File does not exist", missing);
    return ScanResult::EndedAt(ErrorLineCause::FileDoesNotExist, missing, std::strerror(missing));
  }
  Host.ShowFileName(name);
  Host.ClearLines();
  if (!S.AviFile.Open(name)) {
    AppendLine(Line.Error(S.Indent, "Could not open the file"));
    return ScanResult::EndedAt(ErrorLineCause::CouldNotOpen, S.AviFile.LastError(),
                               S.AviFile.OpenFailure());
  }
  S.SmallFileLimits = S.AviFile.Size() < kTwoGiB;
  ++RunningScans;
  struct EndOfWalk {
    ChunkScanner& scanner;
    unsigned scan;
    unsigned outerWalk;
    ~EndOfWalk() {
      --scanner.RunningScans;
      scanner.CurrentWalk = outerWalk;
      // However the walk ends, an error escaping included, its file is closed; a newer scan
      // has already closed it and may not be touched.
      if (scanner.ScanGeneration == scan) scanner.S.AviFile.Close();
    }
  } endOfWalk{*this, scan, CurrentWalk};
  CurrentWalk = scan;
  try {
    const ScanEnd end = Walk();
    if (ScanGeneration != scan) return {ScanEnd::Replaced};
    return end == ScanEnd::ErrorLine ? EndedAtErrorLine() : ScanResult(end);
  } catch (const Exception& error) {
    // The file is closed by the guard above, before anyone sees the result.
    return {ScanEnd::Error, error.what()};
  }
}

ScanResult ChunkScanner::EndedAtErrorLine() const {
  // A refused line ends the walk whatever line it was: the listing does not hold it.
  if (hostRefused_) return ScanResult::EndedAt(ErrorLineCause::HostRefused);
  return ScanResult::EndedAt(errorLineCause_, errorLineOsError_);
}

void ChunkScanner::HostRefused() {
  hostRefused_ = true;
  S.AviFile.Close();
}

bool ChunkScanner::LetWindowWork() {
  if (hostRefused_) return false;
  Host.ProcessMessages();
  return WalkGoesOn();
}

ScanEnd ChunkScanner::Walk() {
  for (;;) {
    if (hostRefused_) return ScanEnd::ErrorLine;
    if (S.AviFile.Eof() || S.StopScan) return Finish();
    switch (Pass()) {
      case PassEnd::WalkEnded:
        return ScanEnd::ErrorLine;
      case PassEnd::FinishNow:
        return Finish();
      case PassEnd::Continue:
        break;
    }
    if (!LetWindowWork()) return hostRefused_ ? ScanEnd::ErrorLine : ScanEnd::Replaced;
  }
}

ScanEnd ChunkScanner::Finish() {
  AppendLine(LinePieces{});
  S.AviFile.Close();
  if (hostRefused_) return ScanEnd::ErrorLine;
  return S.StopScan ? ScanEnd::Stopped : ScanEnd::Finished;
}

ChunkScanner::PassEnd ChunkScanner::FailWalkPosition(uint64_t position) {
  NoteErrorLine(ErrorLineCause::FilePosError);
  S.AviFile.Close();
  AppendLine(Line.WalkPositionError(position, S.Indent));
  return PassEnd::WalkEnded;
}

ChunkScanner::PassEnd ChunkScanner::Pass() {
  const int64_t position = S.AviFile.Position();
  if (position < 0) {
    // The failed query's -1 is written as the digits of its 32 bits.
    S.CurPos = -1;
    return FailWalkPosition(0xFFFFFFFF);
  }
  if (!RecordPosition(position, S.CurPos)) return PassEnd::WalkEnded;
  if (!ReadChunkId()) return PassEnd::WalkEnded;

  const CatalogueRow* row = FindDispatchRow(S.ChunkId);
  if (row == nullptr) return Step();
  const std::string_view id(reinterpret_cast<const char*>(S.ChunkId), 4);

  switch (row->indent) {
    case IndentRule::AddTwo:
      S.Indent += 2;
      break;
    case IndentRule::SetSix:
      S.Indent = kSixSpaces;
      break;
    case IndentRule::Keep:
    case IndentRule::ListRule:
      break;
  }
  const uint64_t idOffset = static_cast<uint64_t>(S.CurPos) - 4;
  if (!HasSize(row->kind)) {
    AppendLine(Line.Header(idOffset, S.Indent, id));
    return PassEnd::Continue;
  }
  if (!ReadChunkSize()) return PassEnd::WalkEnded;
  if (row->indent == IndentRule::ListRule) {
    const PassEnd listEnd = ApplyListRule();
    if (listEnd != PassEnd::Continue) return listEnd;
  }
  AppendLine(Line.Chunk(idOffset, S.Indent, id, static_cast<uint32_t>(S.ChunkSize), row->suffix));
  return ChunkBody(*row);
}

ChunkScanner::PassEnd ChunkScanner::Step() {
  const int64_t position = S.AviFile.Position();
  if (position < 0) return FailWalkPosition(static_cast<uint64_t>(S.CurPos));
  // One byte after the first byte of the id just read.
  return SeekTo(position - 3) ? PassEnd::Continue : PassEnd::WalkEnded;
}

ChunkScanner::PassEnd ChunkScanner::ApplyListRule() {
  if (S.ListEnd == 0 || S.ListEnd <= S.CurPos) {
    S.ListEnd = CheckedPosition(static_cast<uint64_t>(S.CurPos) + S.ChunkSize);
    S.Indent = kSixSpaces;
  } else {
    S.Indent += 2;
  }
  return PassEnd::Continue;
}

int32_t ChunkScanner::DecoderCount() const {
  // In a file of any size: a decoder counts its body in 32 bits.
  if (S.ChunkSize > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) throw ERangeError();
  return static_cast<int32_t>(S.ChunkSize);
}

ChunkScanner::PassEnd ChunkScanner::AfterDecoder(bool succeeded) {
  // A dump of a long body lets the window work between its lines, and a scan begun there
  // replaces this walk.
  if (!succeeded || !WalkGoesOn()) return PassEnd::WalkEnded;
  return JumpToPaddedEnd();
}

ChunkScanner::PassEnd ChunkScanner::ChunkBody(const CatalogueRow& row) {
  switch (row.kind) {
    case ChunkKind::Riff:
    case ChunkKind::List:
      return PassEnd::Continue;
    case ChunkKind::Record:
      return AfterDecoder(DumpRecord(*row.record, DecoderCount()));
    case ChunkKind::StreamHeader:
      return AfterDecoder(DumpStreamHeader(DecoderCount()));
    case ChunkKind::StreamFormat: {
      const auto type =
          static_cast<uint32_t>(ReadField(StreamHeaderField::fccType, S.StreamHeader.data()));
      const RecordLayout* format = StreamFormatRecord(StreamFormatOf(type));
      if (format == nullptr) return JumpToPaddedEnd();
      return AfterDecoder(DumpRecord(*format, DecoderCount()));
    }
    case ChunkKind::StreamName:
    case ChunkKind::InfoText:
      return AfterDecoder(DumpText(DecoderCount()));
    case ChunkKind::IndexHeader:
      return AfterDecoder(DumpIndxHeader(DecoderCount()));
    case ChunkKind::Junk:
      if (!Host.ShowJunk()) return JumpToPaddedEnd();
      DumpHex(DecoderCount());
      return AfterDecoder(true);
    case ChunkKind::Idx1:
      return Idx1Rule();
    case ChunkKind::Plain:
    case ChunkKind::FormOrListType:
    case ChunkKind::Unlisted:
      break;
  }
  return JumpToPaddedEnd();
}

ChunkScanner::PassEnd ChunkScanner::Idx1Rule() {
  if (Host.ShowIndexTable()) {
    for (;;) {
      const uint64_t bodyEnd = CheckedEnd(S.DataPos, S.ChunkSize);
      const auto entryPos = static_cast<uint64_t>(S.CurPos);
      if (entryPos >= bodyEnd || S.AviFile.Eof()) break;
      DecoderCount();
      // Only whole entries are decoded; a tail too short for one is shown as it is, so that
      // no entry takes in the bytes after the body.
      const uint64_t left = bodyEnd - entryPos;
      if (left < 16) {
        DumpHex(static_cast<int32_t>(left));
        if (!WalkGoesOn()) return PassEnd::WalkEnded;
        break;
      }
      if (!DumpIndexEntry() || !LetWindowWork()) return PassEnd::WalkEnded;
    }
  }
  if (S.AviFile.Eof()) return PassEnd::FinishNow;
  return JumpToPaddedEnd();
}

ChunkScanner::PassEnd ChunkScanner::JumpToPaddedEnd() {
  // 4294967295 pads to 2^32: the overflow error where sizes are 32-bit, a position past the
  // end of the file in a file of 2 GiB or more.
  S.ChunkSize = S.SmallFileLimits ? PaddedSize(static_cast<uint32_t>(S.ChunkSize))
                                  : (S.ChunkSize + 1) & ~uint64_t{1};
  const int64_t target = CheckedPosition(CheckedEnd(S.DataPos, S.ChunkSize));
  return SeekTo(target) ? PassEnd::Continue : PassEnd::WalkEnded;
}

}  // namespace brisquen
