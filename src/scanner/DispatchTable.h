#pragma once
// What the walk does with each chunk id it reads. The table itself is in DispatchTable.cpp,
// read top to bottom: the first row whose pattern matches an id is carried out.

#include <string_view>

namespace brisquen {

enum class IndentRule {
  Keep,     // Indent unchanged
  AddTwo,   // two spaces appended before the line (and before the size, if one is read)
  SetSix,   // six spaces before the size is read
  ListRule  // decided by where the list lies, after its size is read
};

enum class ChunkKind {
  FormOrListType,  // a header line; the next pass reads the four bytes after the id
  Riff,            // a chunk line; the next pass reads the form type right after the size
  List,            // a chunk line; the next pass reads the list type right after the size
  Plain,           // a chunk line and no body lines
  AviHeader,       // "avih"
  StreamHeader,    // "strh"
  StreamFormat,    // "strf": decoded by the type of the last stream header
  StreamName,      // "strn": the stream's name as text
  InfoText,        // an INFO chunk whose body is shown as text
  Idx1,            // the AVI 1.0 index
  IndexHeader,     // "indx" and the OpenDML standard index chunks
  Junk,            // shown in hex when "Show JUNK" is ticked
};

struct DispatchRow {
  // Four characters compared ignoring ASCII case; '?' matches any byte.
  std::string_view pattern;
  IndentRule indent;
  ChunkKind kind;
  std::string_view suffix;  // appended to the chunk line
};

// The row for an id, or nullptr when the walk does not know it; an id with a zero byte is
// shorter than four characters and never known.
const DispatchRow* FindDispatchRow(const unsigned char id[4]);

}  // namespace brisquen
