#include <cstring>
#include <limits>

#include "decoders/FourCC.h"
#include "platform/CheckedMath.h"
#include "platform/Format.h"
#include "scanner/ChunkScanner.h"
#include "scanner/LineForms.h"
#include "scanner/Padding.h"

namespace brisquen {

namespace {
constexpr uint64_t kSixSpaces = 6;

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

  if (!FileExists(name)) {
    FailWith("File does not exist");
    return {ScanEnd::ErrorLine};
  }
  Host.ShowFileName(name);
  Host.ClearLines();
  if (!S.AviFile.Open(name)) {
    AppendLine(Line.Error(S.Indent, "Could not open the file"));
    return {ScanEnd::ErrorLine};
  }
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
    return {ScanGeneration == scan ? end : ScanEnd::Replaced};
  } catch (const Exception& error) {
    // The file is closed by the guard above, before anyone sees the result.
    return {ScanEnd::Error, error.what()};
  }
}

void ChunkScanner::HostRefused() {
  hostRefused_ = true;
  S.AviFile.Close();
}

bool ChunkScanner::LetWindowWork() {
  if (hostRefused_) return false;
  Host.ProcessMessages();
  return ScanGeneration == CurrentWalk;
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
  AppendLine(ListingLine{});
  S.AviFile.Close();
  if (hostRefused_) return ScanEnd::ErrorLine;
  return S.StopScan ? ScanEnd::Stopped : ScanEnd::Finished;
}

ChunkScanner::PassEnd ChunkScanner::FailWalkPosition(uint32_t position) {
  S.AviFile.Close();
  AppendLine(Line.WalkPositionError(position, S.Indent));
  return PassEnd::WalkEnded;
}

ChunkScanner::PassEnd ChunkScanner::Pass() {
  const int64_t position = S.AviFile.Position();
  if (position < 0) {
    S.CurPos = -1;
    return FailWalkPosition(static_cast<uint32_t>(S.CurPos));
  }
  if (!RecordPosition(position, S.CurPos)) return PassEnd::WalkEnded;
  if (!ReadChunkId()) return PassEnd::WalkEnded;

  const DispatchRow* row = FindDispatchRow(S.ChunkId);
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
  const uint32_t idOffset = static_cast<uint32_t>(S.CurPos) - 4;
  if (!HasSize(row->kind)) {
    AppendLine(Line.Header(idOffset, S.Indent, id));
    return PassEnd::Continue;
  }
  if (!ReadChunkSize()) return PassEnd::WalkEnded;
  if (row->indent == IndentRule::ListRule) {
    const PassEnd listEnd = ApplyListRule();
    if (listEnd != PassEnd::Continue) return listEnd;
  }
  AppendLine(Line.Chunk(idOffset, S.Indent, id, S.ChunkSize, row->suffix));
  return ChunkBody(*row);
}

ChunkScanner::PassEnd ChunkScanner::Step() {
  const int64_t position = S.AviFile.Position();
  if (position < 0) return FailWalkPosition(static_cast<uint32_t>(S.CurPos));
  // One byte after the first byte of the id just read.
  return SeekTo(static_cast<int32_t>(position - 3)) ? PassEnd::Continue : PassEnd::WalkEnded;
}

ChunkScanner::PassEnd ChunkScanner::ApplyListRule() {
  if (S.ListEnd == 0 || S.ListEnd <= S.CurPos) {
    const int64_t end = int64_t{S.CurPos} + S.ChunkSize;
    if (!FitsInt32(end)) return PastTwoGiB();
    S.ListEnd = static_cast<int32_t>(end);
    S.Indent = kSixSpaces;
  } else {
    S.Indent += 2;
  }
  return PassEnd::Continue;
}

ChunkScanner::PassEnd ChunkScanner::PastTwoGiB() {
  // In a smaller file such a position comes from a damaged size.
  if (!FileTooLargeToGoOn()) throw ERangeError();
  StopAtSizeLimit();
  return PassEnd::WalkEnded;
}

int32_t ChunkScanner::DecoderCount() const {
  if (S.ChunkSize > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) throw ERangeError();
  return static_cast<int32_t>(S.ChunkSize);
}

ChunkScanner::PassEnd ChunkScanner::AfterDecoder(bool succeeded) {
  // A decoder that met the 2 GiB limit has closed the file and said so.
  if (!succeeded || !S.AviFile.IsOpen()) return PassEnd::WalkEnded;
  return JumpToPaddedEnd();
}

ChunkScanner::PassEnd ChunkScanner::ChunkBody(const DispatchRow& row) {
  switch (row.kind) {
    case ChunkKind::Riff:
    case ChunkKind::List:
      return PassEnd::Continue;
    case ChunkKind::AviHeader:
      return AfterDecoder(DumpAviHeader(DecoderCount()));
    case ChunkKind::StreamHeader:
      return AfterDecoder(DumpStreamHeader(DecoderCount()));
    case ChunkKind::StreamFormat: {
      const std::string type = FourCCToStr(S.StreamHeader.fccType);
      if (SameTextAscii(type, "vids")) return AfterDecoder(DumpBitmapInfo(DecoderCount()));
      if (SameTextAscii(type, "auds")) return AfterDecoder(DumpWaveFormat(DecoderCount()));
      return JumpToPaddedEnd();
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
      break;
  }
  return JumpToPaddedEnd();
}

ChunkScanner::PassEnd ChunkScanner::Idx1Rule() {
  if (Host.ShowIndexTable()) {
    for (;;) {
      const uint32_t bodyEnd = CheckedAddU32(S.DataPos, S.ChunkSize);
      const uint32_t entryPos = static_cast<uint32_t>(S.CurPos);
      if (entryPos >= bodyEnd || S.AviFile.Eof()) break;
      DecoderCount();
      // Only whole entries are decoded; a tail too short for one is shown as it is, so that
      // no entry takes in the bytes after the body.
      const uint32_t left = bodyEnd - entryPos;
      if (left < 16) {
        DumpHex(static_cast<int32_t>(left));
        if (!S.AviFile.IsOpen()) return PassEnd::WalkEnded;
        break;
      }
      if (!DumpIndexEntry() || !LetWindowWork()) return PassEnd::WalkEnded;
    }
  }
  if (S.AviFile.Eof()) return PassEnd::FinishNow;
  return JumpToPaddedEnd();
}

ChunkScanner::PassEnd ChunkScanner::JumpToPaddedEnd() {
  S.ChunkSize = PaddedSize(S.ChunkSize);
  const uint32_t target = CheckedAddU32(S.DataPos, S.ChunkSize);
  if (!FitsInt32(target)) return PastTwoGiB();
  return SeekTo(static_cast<int32_t>(target)) ? PassEnd::Continue : PassEnd::WalkEnded;
}

}  // namespace brisquen
