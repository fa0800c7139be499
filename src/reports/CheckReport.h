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

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "checks/Findings.h"

namespace brisquen {

// One line in the form of the findings, "OFFSET KIND: MESSAGE" with its line feed, the
// message's control characters as escapes: the report's lines and the mending's.
void AppendReportLine(std::string& report, uint64_t offset, std::string_view kind,
                      std::string_view message);
// One finding's line, as the report writes it.
void AppendCheckLine(std::string& report, FindingKind kind, uint64_t offset,
                     std::string_view message);

// Takes the next piece of a report; false when it could not be written.
using ReportOutput = std::function<bool(std::string_view piece)>;
// A report is handed on whole, in one piece, up to this size; a longer one (--all on a file of
// many thousand findings) in pieces of about this size, so that its memory stays bounded.
constexpr size_t kReportPiece = 1024 * 1024;

// Writes the report of one file; false when the output failed.
bool WriteCheckReport(std::string_view name, bool withName, const FindingList& findings, bool all,
                      const ReportOutput& output);

}  // namespace brisquen
