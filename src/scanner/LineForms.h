#pragma once
// The forms of the listing's lines, made in one place. Each form builds its line in buffers
// that are reused from line to line, so making a line allocates nothing once they have grown,
// and hands back the line for the host. An offset is at least eight upper-case hexadecimal
// digits; `indent` is the width of Indent.

#include <cstdint>
#include <string>
#include <string_view>

#include "scanner/ScanHost.h"

namespace brisquen {

class LineForms {
 public:
  // offset ": " indent id " " size suffix
  const ListingLine& Chunk(uint64_t offset, uint64_t indent, std::string_view id, uint32_t size,
                           std::string_view suffix);
  // offset ": " indent id
  const ListingLine& Header(uint64_t offset, uint64_t indent, std::string_view id);
  // position ": " indent "FilePos error"
  const ListingLine& WalkPositionError(uint64_t position, uint64_t indent);
  // ten spaces, indent, message
  const ListingLine& Error(uint64_t indent, std::string_view message);
  // twelve spaces, indent, text
  const ListingLine& Field(uint64_t indent, std::string_view text);
  // twelve spaces, indent, the hex part of 1 to 16 bytes padded to 48 characters, three
  // spaces, the bytes as characters with "." for those below 32
  const ListingLine& HexDump(uint64_t indent, const unsigned char* bytes, size_t count);
  // fourteen spaces, indent, text
  const ListingLine& IndexField(uint64_t indent, std::string_view text);

  // The forms whose text the caller writes: each starts a line and hands back its text, to
  // be appended to; Line() is then the whole line.
  std::string& FieldText(uint64_t indent);                          // twelve spaces, indent
  std::string& IndexEntryText(uint64_t position, uint64_t indent);  // position ":   " indent
  std::string& IndexFieldText(uint64_t indent);                     // fourteen spaces, indent
  const ListingLine& Line() {
    line_.text = text_;
    return line_;
  }

 private:
  std::string& Start(uint64_t spaces);
  std::string& StartAt(uint64_t offset, uint64_t spaces);

  // An offset of 64 bits takes at most sixteen digits, then its colon.
  char lead_[17] = {};
  std::string text_;
  ListingLine line_;
};

}  // namespace brisquen
