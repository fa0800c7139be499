/*
 * Walks an open file from its current position by repeating one pass: read a four-byte id, look it
 * up in the chunk catalogue, write the chunk's line, show its body and move on. The pass's result
 * tells the outer loop whether to go on, finish normally or give up. Indentation lives in the sink
 * and carries from one chunk to the next, while the stream header kept in the carry-over must be
 * read before the format chunk that depends on it.
 */
#include "scanner/ChunkWalk.h"

#include "scanner/BodyDecoders.h"
#include "scanner/DispatchTable.h"

namespace brisquen {

namespace {
constexpr uint64_t kSixSpaces = 6;

// A form or list type is four bare bytes, so the next pass reads an id directly after it.
bool HasSize(ChunkKind kind) {
  return kind != ChunkKind::FormOrListType;
}
}  // namespace

ScanEnd ChunkWalk::Run() {
  for (;;) {
    if (sink_.Refused()) return ScanEnd::ErrorLine;
    if (reader_.Eof() || carried_.stop) return Finish();
    switch (Pass()) {
      case PassEnd::WalkEnded:
        return ScanEnd::ErrorLine;
      case PassEnd::FinishNow:
        return Finish();
      case PassEnd::Continue:
        break;
    }
    // Reached after every pass that continues, including those that step one byte over an unknown
    // id and write nothing.
    if (!sink_.LetWindowWork()) return sink_.Refused() ? ScanEnd::ErrorLine : ScanEnd::Replaced;
  }
}

ScanEnd ChunkWalk::Finish() {
  sink_.Append(LinePieces{});
  reader_.Close();
  // Tested after the closing line, since that append can itself be refused.
  if (sink_.Refused()) return ScanEnd::ErrorLine;
  return carried_.stop ? ScanEnd::Stopped : ScanEnd::Finished;
}

ChunkWalk::PassEnd ChunkWalk::Pass() {
  if (!reader_.StartPass() || !reader_.ReadChunkId()) return PassEnd::WalkEnded;

  const CatalogueRow* row = FindDispatchRow(reader_.ChunkIdBytes());
  if (row == nullptr) return reader_.StepPastId() ? PassEnd::Continue : PassEnd::WalkEnded;

  switch (row->indent) {
    case IndentRule::AddTwo:
      sink_.Indent += 2;
      break;
    case IndentRule::SetSix:
      sink_.Indent = kSixSpaces;
      break;
    case IndentRule::Keep:
    case IndentRule::ListRule:
      break;
  }
  // The recorded position is already past the id: an id at 12 leaves it at 16.
  const uint64_t idOffset = static_cast<uint64_t>(reader_.Position()) - 4;
  if (!HasSize(row->kind)) {
    sink_.Append(sink_.Line.Header(idOffset, sink_.Indent, reader_.ChunkId()));
    return PassEnd::Continue;
  }
  if (!reader_.ReadChunkSize()) return PassEnd::WalkEnded;
  // Has to follow the size read, because the rule needs the body's start and length.
  if (row->indent == IndentRule::ListRule) ApplyListRule();
  sink_.Append(sink_.Line.Chunk(idOffset, sink_.Indent, reader_.ChunkId(),
                                static_cast<uint32_t>(reader_.ChunkSize()), row->suffix));
  return ChunkBody(*row);
}

// Only a list that starts outside the current top-level one moves `listEnd_`. A LIST at 12 of size
// 192 has its body at 20 and ends at 212; one whose body starts at 96 is nested and indents by two
// more, and one at 212 (body at 220) starts again at six.
void ChunkWalk::ApplyListRule() {
  const int64_t position = reader_.Position();
  if (listEnd_ == 0 || listEnd_ <= position) {
    listEnd_ = reader_.CheckedPosition(static_cast<uint64_t>(position) + reader_.ChunkSize());
    sink_.Indent = kSixSpaces;
  } else {
    sink_.Indent += 2;
  }
}

ChunkWalk::PassEnd ChunkWalk::AfterDecoder(bool succeeded) {
  // A dump of a long body lets the window work between its lines, and a scan begun there
  // replaces this walk.
  if (!succeeded || !sink_.WalkGoesOn()) return PassEnd::WalkEnded;
  // The jump counts from the body's start, so it doesn't matter how far the decoder read.
  return JumpPastBody();
}

ChunkWalk::PassEnd ChunkWalk::ChunkBody(const CatalogueRow& row) {
  switch (row.kind) {
    case ChunkKind::Riff:
    case ChunkKind::List:
      // Not jumped over: the next pass reads the type, then the chunks inside.
      return PassEnd::Continue;
    case ChunkKind::Record:
      return AfterDecoder(DumpRecord(reader_, sink_, *row.record, reader_.DecoderCount()));
    case ChunkKind::StreamHeader: {
      // What a short body leaves unread is zero, not the previous stream's.
      carried_.streamHeader = {};
      return AfterDecoder(DumpRecord(reader_, sink_, kAVIStreamHeader, carried_.streamHeader.data(),
                                     reader_.DecoderCount()));
    }
    case ChunkKind::StreamFormat: {
      const auto type = static_cast<uint32_t>(
          ReadField(StreamHeaderField::fccType, carried_.streamHeader.data()));
      const RecordLayout* format = StreamFormatRecord(StreamFormatOf(type));
      // Skipped before `DecoderCount`, so an undecoded format raises no range error for its size
      // there.
      if (format == nullptr) return JumpPastBody();
      return AfterDecoder(DumpRecord(reader_, sink_, *format, reader_.DecoderCount()));
    }
    case ChunkKind::StreamName:
    case ChunkKind::InfoText:
      return AfterDecoder(DumpText(reader_, sink_, reader_.DecoderCount()));
    case ChunkKind::IndexHeader:
      return AfterDecoder(DumpIndxHeader(reader_, sink_, reader_.DecoderCount()));
    case ChunkKind::Junk:
      if (!sink_.ShowJunk()) return JumpPastBody();
      DumpHex(reader_, sink_, reader_.DecoderCount());
      // A failed hex dump writes its own line and does not end the walk.
      return AfterDecoder(true);
    case ChunkKind::Idx1:
      return Idx1Rule();
    case ChunkKind::Plain:
    case ChunkKind::FormOrListType:
    case ChunkKind::Unlisted:
      break;
  }
  return JumpPastBody();
}

// With 16-byte entries, a 40-byte body gives two decoded entries and 8 bytes in hex.
ChunkWalk::PassEnd ChunkWalk::Idx1Rule() {
  if (sink_.ShowIndexTable()) {
    for (;;) {
      const uint64_t bodyEnd = reader_.CheckedEnd(reader_.BodyStart(), reader_.ChunkSize());
      const auto entryPos = static_cast<uint64_t>(reader_.Position());
      if (entryPos >= bodyEnd || reader_.Eof()) break;
      // Called only for its range error on a size over 2^31 - 1; an empty table never gets here.
      reader_.DecoderCount();
      // Only whole entries are decoded; a tail too short for one is shown as it is, so that
      // no entry takes in the bytes after the body.
      const uint64_t left = bodyEnd - entryPos;
      if (left < kIdx1EntrySize) {
        DumpHex(reader_, sink_, static_cast<int32_t>(left));
        if (!sink_.WalkGoesOn()) return PassEnd::WalkEnded;
        break;
      }
      if (!DumpIndexEntry(reader_, sink_) || !sink_.LetWindowWork()) return PassEnd::WalkEnded;
      // Leaves the table but not the walk, which still jumps past the body.
      if (sink_.StopAsked()) break;
    }
  }
  // A file that ends on an entry boundary finishes normally, even if the chunk's size promises
  // more.
  if (reader_.Eof()) return PassEnd::FinishNow;
  return JumpPastBody();
}

}  // namespace brisquen
