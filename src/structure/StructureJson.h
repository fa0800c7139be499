#pragma once
// The JSON form of a structure reading, for jq and scripts:
//
//   {"file": NAME, "size": BYTES, "errors": E, "warnings": W,
//    "findings": [{"kind", "severity", "offset", "message"}, ...],
//    "nodes": [NODE, ...]}
//
// and a NODE, nested as the chunks are in the file:
//
//   {"offset", "id", "size",
//    "type"      for RIFF and LIST,
//    "fields"    the decoded record of a header: {name: value, ...},
//    "text"      of an INFO item or a stream name,
//    "entries"   of an index: [{name: value, ...}, ...],
//    "children"  of RIFF and LIST: [NODE, ...],
//    "findings"  that concern the chunk, as in the list above}
//
// Offsets and sizes are numbers, ids and types strings. The document is written as it is
// made, in pieces of a few hundred kilobytes; bodies are decoded from the file as they are
// written, so memory does not grow with index tables.

#include <functional>
#include <string_view>

#include "structure/ChunkBodies.h"
#include "structure/StructureReading.h"

namespace brisquen {

// Takes the next piece of the document; false when it could not be written, which ends the
// writing.
using JsonOutput = std::function<bool(std::string_view piece)>;

// Writes the document of a finished reading; false when the output failed. `fileName` is
// shown as given, in UTF-8 where it is valid UTF-8, else read as Windows-1252.
bool WriteStructureJson(std::string_view fileName, const StructureResult& result,
                        ChunkBodies& bodies, const JsonOutput& output);

}  // namespace brisquen
