#pragma once
// The text that brisquen-list --check writes for one file: its findings one a line, then a
// line that sums them up.
//
//   [NAME:]                            with more than one file
//   OFFSET KIND: MESSAGE               OFFSET in at least eight upper-case hexadecimal digits
//   no findings | N findings (E errors, W warnings)
//
// Of each kind the first FindingList::kListedPerKind findings, and one that counts the rest;
// or, with `all`, every one. Control characters of names and messages are always written as
// escapes.

#include <string>
#include <string_view>

#include "structure/Findings.h"

namespace brisquen {

std::string CheckReport(std::string_view name, bool withName, const FindingList& findings,
                        bool all = false);

}  // namespace brisquen
