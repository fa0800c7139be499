#pragma once
// The structure window's tree and findings as CSV (RFC 4180: a header row, then a row each,
// cells holding a comma, a quote or a line end quoted), for a spreadsheet or a script. Offsets
// come in hexadecimal as the window shows them and in decimal beside them; text of the file
// (ids, types) shows as the tree shows it.

#include <string>
#include <vector>

#include "checks/Findings.h"
#include "tree/ChunkTree.h"

namespace brisquen {

// Every chunk, in file order, with its depth.
std::string TreeCsv(const ChunkTree& tree);
std::string FindingsCsv(const std::vector<Finding>& findings);
// Writes the text to `target` whole or not at all; empty when written, else why not.
std::string WriteWholeFile(const std::string& target, const std::string& text);

}  // namespace brisquen
