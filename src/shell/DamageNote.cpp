/*
 * Builds the note from the two counts: warnings alone give none, and without warnings only the
 * errors are named.
 */
#include "shell/DamageNote.h"

namespace brisquen {

QString DamageNote(const FindingList& findings) {
  if (findings.Errors() == 0) return {};
  std::string note = Count(findings.Errors(), "error", "errors");
  if (findings.Warnings() > 0) note += ", " + Count(findings.Warnings(), "warning", "warnings");
  return QString::fromStdString(note) + QStringLiteral(": Ctrl+T shows them");
}

}  // namespace brisquen
