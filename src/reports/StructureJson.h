#pragma once
// The JSON form of a structure reading, for jq and scripts:
//
//   {"format": 1, "version": PROGRAM'S VERSION, "file": NAME, "size": BYTES,
//    "errors": E, "warnings": W,
//    "findings": [FINDING, ...],
//    "nodes": [NODE, ...]}
//
// or, for a file that could not be read, {"format", "version", "file", "error": WHY}. A FINDING
// is {"kind", "severity", "offset", "node", "entry", "target", "expected", "found", "message"}
// with "node" (the offset of the chunk it concerns) and the numbers only where they are set.
// A NODE, nested as the chunks are in the file:
//
//   {"offset", "id", "size",
//    "depth", "parent" for a chunk inside more than kJsonNestedLists lists, which is written
//                 among the chunks of the deepest list that nests (see below),
//    "type"      for RIFF and LIST,
//    "fields"    the decoded record of a header: {name: value, ...}, a record within it
//                (rcFrame) as an object of its own,
//    "text"      of an INFO item or a stream name,
//    "entries"   of an index: [{name: value, ...}, ...],
//    "children"  of RIFF and LIST (but those inside kJsonNestedLists lists): [NODE, ...],
//    "findings"  that concern the chunk, as in the list above}
//
// Offsets and sizes are numbers, ids and types strings. The document is written as it is
// made, in pieces of a few hundred kilobytes; bodies are decoded from the file as they are
// written, so memory does not grow with index tables. Its nesting stops at a fixed depth, so
// that jq and Python's json load every document and no line is indented without bound: its
// size follows the number of chunks and entries, whatever their depth.

#include <cstdint>
#include <functional>
#include <string_view>

#include "checks/NestingLimit.h"
#include "checks/StructureReading.h"
#include "reports/JsonWriter.h"
#include "tree/ChunkBodies.h"

namespace brisquen {

// The layout of the document: raised when a member changes its meaning or goes away.
constexpr int kJsonFormat = 1;

// Takes the next piece of the document; false when it could not be written, which ends the
// writing.
using JsonOutput = std::function<bool(std::string_view piece)>;

// What a document says of itself, and its form.
struct JsonHeading {
  // Shown as given, in UTF-8 where it is valid UTF-8, else read as Windows-1252.
  std::string_view fileName;
  std::string_view version;  // the program's
  // The whole document on one line (JSON Lines), or a member a line, indented.
  bool oneLine = false;
};

// Members that another reading adds at the document's end (the frame check's "frames"): it
// writes them with `json` and calls `flush` after each few hundred bytes or so.
using JsonMoreMembers = std::function<void(JsonWriter& json, const std::function<bool()>& flush)>;

// Writes the document of a finished reading; false when the output failed.
bool WriteStructureJson(const JsonHeading& heading, const ReadingView& result, ChunkBodies& bodies,
                        const JsonOutput& output, const JsonMoreMembers& more = nullptr);
// Writes the document of a file that could not be read: `error` says why.
bool WriteJsonError(const JsonHeading& heading, std::string_view error, const JsonOutput& output);

}  // namespace brisquen
