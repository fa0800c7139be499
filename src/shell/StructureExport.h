#pragma once
// The structure window's exports: the findings of the file it shows as brisquen-list --check
// writes them, and its JSON document as --json writes it, made by the very same commands.

#include <QString>
#include <string>

namespace brisquen {

enum class ExportForm { Findings, Json };

// Reads the file `examined` again and writes its report or document to `target`, through a
// file beside it renamed into place. Empty when it was written; otherwise why not, in words
// for a message box. The examined file itself is never written.
QString ExportStructure(ExportForm form, const std::string& examined, const std::string& target);

}  // namespace brisquen
