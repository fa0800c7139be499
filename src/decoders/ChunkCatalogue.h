#pragma once
// What a chunk id means, for every reading of a file: one table of ids and id patterns, each row
// with what the listing's walk does with the chunk, what its body holds for the structure
// reading and the mending, and the record it holds where the id alone says which; and the one
// choice of a stream's format chunk by its stream type.
//
// The two readings match ids their own way. The listing compares the four characters ignoring
// ASCII case, '?' standing for any byte, and takes the first row that matches, as its format has
// always done; ids it has no row for are stepped over. The structure reading compares exactly,
// '?' standing for a digit (a stream number): a RIFF file spells its ids in one case.

#include <cstdint>
#include <span>
#include <string_view>

#include "decoders/RecordField.h"

namespace brisquen {

// How the listing indents a chunk's lines.
enum class IndentRule {
  Keep,     // Indent unchanged
  AddTwo,   // two spaces appended before the line (and before the size, if one is read)
  SetSix,   // six spaces before the size is read
  ListRule  // decided by where the list lies, after its size is read
};

// What the listing shows of a chunk.
enum class ChunkKind {
  Unlisted,        // nothing: the listing steps over the id as over any unknown one
  FormOrListType,  // a header line; the next pass reads the four bytes after the id
  Riff,            // a chunk line; the next pass reads the form type right after the size
  List,            // a chunk line; the next pass reads the list type right after the size
  Plain,           // a chunk line and no body lines
  Record,          // a chunk line, then the fields of the row's record
  StreamHeader,    // "strh": its record, kept for the stream's format chunk
  StreamFormat,    // "strf": decoded by the type of the last stream header
  StreamName,      // "strn": the stream's name as text
  InfoText,        // an INFO chunk whose body is shown as text
  Idx1,            // the AVI 1.0 index
  IndexHeader,     // "indx" and the OpenDML standard index chunks
  Junk,            // shown in hex when "Show JUNK" is ticked
};

// What a chunk's body holds, as far as the structure reading knows it; ChunkBodies decodes it
// on demand.
enum class BodyKind : uint8_t {
  Plain,         // bytes the reading has no use for (frames, JUNK, unknown ids)
  List,          // a RIFF or LIST chunk: a type, then chunks
  MainHeader,    // "avih"
  StreamHeader,  // "strh"
  VideoFormat,   // "strf" after a stream header of type "vids"
  AudioFormat,   // "strf" after a stream header of type "auds"
  OdmlHeader,    // "dmlh"
  OdmlIndex,     // "indx", "ix##" or "##ix": an OpenDML index, of indexes or of chunks
  Idx1,          // the AVI 1.0 index
  Text,          // an INFO item or a stream name
  Record,        // the record of its catalogue row, which no rule of its own reads
};

// What a row names whose body holds no record: a record of no bytes. A row's record is told
// from none by its size, not by comparing its address with null, which GCC cannot do at compile
// time in a build that checks for null pointers.
inline constexpr RecordLayout kNoRecord{"", 0, {}, 0};

struct CatalogueRow {
  std::string_view pattern;  // four characters, '?' as above
  // What the listing needs.
  IndentRule indent;
  ChunkKind kind;
  std::string_view suffix;  // appended to the chunk line
  // What the structure reading and the mending need.
  BodyKind body = BodyKind::Plain;
  const RecordLayout* record = &kNoRecord;  // the record the body holds, where the id says which

  constexpr bool HoldsRecord() const { return record->size != 0; }
};

// The rows (CatalogueRows.h), in the listing's order.
std::span<const CatalogueRow> ChunkCatalogue();

// The body of a chunk by its id alone: Plain for ids that say nothing by themselves ("strf"
// depends on its stream's type, an INFO list's chunks on their list).
BodyKind BodyKindById(uint32_t id);
// The record a chunk's body holds by its id alone, nullptr for none.
const RecordLayout* RecordById(uint32_t id);
// The body of a stream's "strf" chunk, from the fccType of the stream header before it.
BodyKind StreamFormatOf(uint32_t streamType);
// The record of a stream format body (VideoFormat, AudioFormat), nullptr for other kinds.
const RecordLayout* StreamFormatRecord(BodyKind format);

}  // namespace brisquen
