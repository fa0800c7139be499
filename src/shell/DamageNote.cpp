/*
 * Joins the error and warning counts into one note, leaving out a count of zero.
 */
#include "shell/DamageNote.h"

namespace brisquen {

QString DamageNote(const FindingList& findings) {
  if (findings.Total() == 0) return {};
  std::string note = findings.Errors() > 0 ? CountedNoun(findings.Errors(), "error", "errors") : "";
  // The comma goes in when errors were written before it, so a note of warnings alone starts with
  // its number.
  if (findings.Warnings() > 0)
    note += (note.empty() ? "" : ", ") + CountedNoun(findings.Warnings(), "warning", "warnings");
  return QString::fromStdString(note) + (findings.Total() == 1
                                             ? QStringLiteral(": Ctrl+T shows it")
                                             : QStringLiteral(": Ctrl+T shows them"));
}

}  // namespace brisquen
