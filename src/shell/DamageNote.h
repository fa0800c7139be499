#pragma once
// The note in the corner of the main window's output box that says what the structure reading
// found in a file scanned there: "3 errors, 1 warning: Ctrl+T shows them", "1 warning: Ctrl+T
// shows it". It is shown beside the lines, never a line of the listing, so it is in no text
// saved or copied.

#include <QString>

#include "checks/Findings.h"

namespace brisquen {

// Empty where the findings hold neither error nor warning.
QString DamageNote(const FindingList& findings);

}  // namespace brisquen
