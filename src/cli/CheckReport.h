#pragma once
// The text that brisquen-list --check writes for one file: its findings one a line, then a
// line that sums them up.
//
//   [NAME:]                            with more than one file
//   OFFSET KIND: MESSAGE               OFFSET in at least eight upper-case hexadecimal digits
//   no findings | N findings (E errors, W warnings)
//
// Control characters of names and messages are always written as escapes.

#include <string>
#include <string_view>

#include "structure/Findings.h"

namespace brisquen {

// One finding's line, as the report writes it, with its line feed.
void AppendCheckLine(std::string& report, const Finding& finding);

std::string CheckReport(std::string_view name, bool withName, const FindingList& findings);

}  // namespace brisquen
