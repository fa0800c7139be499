#pragma once
// A listing line in its pieces, as it goes from the line that makes it (the scanner's line
// forms) to whoever shows, writes or keeps it (the output box and its store, brisquen-list, a
// test). Making and handing on a line copies no text: the pieces view buffers the maker reuses.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scanner/PackedText.h"

// A line in three pieces: what stands before its run of spaces (an offset and its colon, or
// nothing), how many spaces follow, and the rest. Indentation is only ever spaces, and a
// hostile file can make it hundreds of kilobytes wide, so a line carries the width rather than
// the spaces. The pieces are bytes in the 8-bit character set; a line is shown up to its first
// zero byte. The text may come packed as well (see PackedText.h), which a keeper of lines may
// keep instead of the text.
struct LinePieces {
  std::string_view lead;
  size_t spaces = 0;
  std::string_view text;
  PackedText packed = {};
  // The offset in the file that the lead spells (see WriteOffsetLead), for a line that starts
  // with one: a chunk's, an index entry's. Whoever needs the number (a double click, going to an
  // offset) takes it from here rather than from the text, and a keeper of lines may keep the
  // number alone and spell the lead again.
  std::optional<uint64_t> offset = std::nullopt;
  // True when the lead is that offset exactly as WriteOffsetLead spells it, as the maker wrote
  // it: a keeper of lines keeps the number alone without spelling it again to compare.
  bool leadSpellsOffset = false;
  // True when the maker knows the text to be plain ASCII without a zero byte (a field's name
  // and number): a writer of UTF-8 may copy it as it is.
  bool plainText = false;

  // The line as it is shown: cut at its first zero byte.
  LinePieces Shown() const;
  // How many characters the line has: of a shown line, the columns it takes.
  size_t Length() const { return lead.size() + spaces + text.size(); }
  // The character at a column below Length().
  char At(size_t column) const {
    if (column < lead.size()) return lead[column];
    column -= lead.size();
    return column < spaces ? ' ' : text[column - spaces];
  }
  // The characters of the columns from `from` to `to` (both at most Length()), as bytes.
  void AppendColumns(std::string& out, size_t from, size_t to) const;
  // The line spelt out, zero bytes and all, as a listing written to a file has it: for short
  // lines.
  std::string ToString() const;
};

// The lead of a line that starts with an offset: at least eight upper-case hexadecimal digits
// and a colon, written from `out` on; returns its end.
constexpr size_t kMostOffsetLead = 17;
char* WriteOffsetLead(char* out, uint64_t offset);
