#pragma once
// The note in the corner of the main window's output box that says a file scanned there is
// damaged: "3 errors, 1 warning: Ctrl+T shows them". It is painted, never a line of the
// listing, so it is in no text saved or copied.

#include <QString>

#include "checks/Findings.h"

namespace brisquen {

// Empty where the findings hold no error.
QString DamageNote(const FindingList& findings);

}  // namespace brisquen
