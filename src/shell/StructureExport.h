#pragma once
// The structure window's exports: the findings of the file it shows as brisquen-list --check
// writes them, and its JSON document as --json writes it, by the same report writers and from
// the reading the window holds, so that the file is not read a second time.

#include <QString>
#include <string>

#include "checks/StructureReading.h"
#include "tree/ChunkBodies.h"

namespace brisquen {

enum class ExportForm { Findings, Json };

// Writes the report or document of `examined`, as `reading` found it, to `target` through a
// temporary file given the name only when whole. `bodies` decodes the records and index tables
// the document writes. Empty when it was written; otherwise why not, in words for a message
// box. The examined file itself is never written.
QString ExportStructure(ExportForm form, const std::string& examined, const ReadingView& reading,
                        ChunkBodies& bodies, const std::string& target);

}  // namespace brisquen
