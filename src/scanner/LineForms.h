#pragma once
// The forms of the listing's lines, made in one place. Each form writes its line in place, in
// buffers reused from line to line, and hands it back for the host: making a line allocates
// nothing and copies little, which is most of what a listing of a million lines costs. An
// offset is at least eight upper-case hexadecimal digits, and a line that starts with one carries
// it as a number too; `indent` is the width of Indent.

#include <cstdint>
#include <string_view>

#include "decoders/AviRecords.h"
#include "scanner/ScanHost.h"

namespace brisquen {

class LineForms {
 public:
  // offset ": " indent id " " size suffix
  const LinePieces& Chunk(uint64_t offset, uint64_t indent, std::string_view id, uint32_t size,
                          std::string_view suffix);
  // offset ": " indent id
  const LinePieces& Header(uint64_t offset, uint64_t indent, std::string_view id);
  // position ": " indent "FilePos error"
  const LinePieces& WalkPositionError(uint64_t position, uint64_t indent);
  // ten spaces, indent, message
  const LinePieces& Error(uint64_t indent, std::string_view message);
  // twelve spaces, indent, text: the line views the text, which must live until it is handed on
  const LinePieces& Field(uint64_t indent, std::string_view text);
  // twelve spaces, indent, "name: value" of a record's field
  const LinePieces& Field(uint64_t indent, const RecordField& field, uint64_t raw);
  // twelve spaces, indent, "label: number"
  const LinePieces& Count(uint64_t indent, std::string_view label, int64_t number);
  // twelve spaces, indent, the hex part of 1 to 16 bytes padded to 48 characters, three
  // spaces, the bytes as characters with "." for those below 32
  const LinePieces& HexDump(uint64_t indent, const unsigned char* bytes, size_t count);
  // position ":   " indent, "name: value" of the field of an idx1 entry that heads it
  const LinePieces& IndexEntry(uint64_t position, uint64_t indent, size_t field, uint64_t raw);
  // fourteen spaces, indent, "name: value" of a field of an idx1 entry, or a text
  const LinePieces& IndexField(uint64_t indent, size_t field, uint64_t raw);
  const LinePieces& IndexField(uint64_t indent, std::string_view text);
  // The spaces before the indent of those two lines.
  static constexpr uint64_t kIndexEntrySpaces = 3;
  static constexpr uint64_t kIndexFieldSpaces = 14;
  // The field lines of an idx1 entry of 16 bytes, one a field after the one that heads the
  // entry's line; false as soon as the host refuses one.
  bool IndexFieldLines(ScanHost& host, uint64_t indent, const unsigned char* entry);

 private:
  // A line whose text is written into text_: starts it and returns where its text goes.
  char* Start(uint64_t spaces);
  char* StartAt(uint64_t offset, uint64_t spaces);
  const LinePieces& Ended(const char* textEnd);
  // The line's text as an idx1 entry's field, packed: the field's place and its four bytes.
  void PackIndexField(size_t field, uint64_t raw);

  char lead_[kMostOffsetLead] = {};
  // Every form but a text (which is viewed) fits: an id, a size and a suffix, a message, a
  // field, a hex dump line.
  char text_[kMostFieldText] = {};
  unsigned char packed_[5] = {};
  LinePieces line_;
};

}  // namespace brisquen
