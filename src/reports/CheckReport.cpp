/*
 * Builds the report of one file in a string and hands it to the output callback. Each finding
 * passes through AppendCheckLine to AppendReportLine, which gives every line its form; the summary
 * comes last.
 */
#include "reports/CheckReport.h"

#include "decoders/TextBytes.h"
#include "platform/Format.h"

namespace brisquen {

void AppendReportLine(std::string& report, uint64_t offset, std::string_view kind,
                      std::string_view message) {
  // Sixteen digits hold any 64-bit offset; the append takes a length, so no terminator is needed.
  char digits[16];
  report.append(digits, WriteHexAtLeast8(digits, offset));
  report += ' ';
  report += kind;
  report += ": ";
  AppendVisible(report, message, Tabs::Escaped, ShownOn::Terminal);
  report += '\n';
}

void AppendCheckLine(std::string& report, FindingKind kind, uint64_t offset,
                     std::string_view message) {
  AppendReportLine(report, offset, KindName(kind), message);
}

bool WriteCheckReport(std::string_view name, bool withName, const FindingList& findings, bool all,
                      const ReportOutput& output) {
  std::string report;
  if (withName) {
    // A name is bytes of the file system: UTF-8 where it is, else read as Windows-1252.
    report += VisibleOnTerminal(name);
    report += ":\n";
  }
  if (all) {
    for (size_t i = 0; i < findings.Size(); ++i) {
      const FindingView finding = findings.At(i);
      AppendCheckLine(report, finding.kind, finding.offset, finding.message);
      // Tested only after a whole line, so a piece ends at a line's end and may pass the limit by
      // part of a line.
      if (report.size() >= kReportPiece) {
        if (!output(report)) return false;
        report.clear();
      }
    }
  } else {
    for (const Finding& finding : findings.Listed())
      AppendCheckLine(report, finding.kind, finding.offset, finding.message);
  }
  report += FindingsSummary(findings);
  report += '\n';
  return output(report);
}

}  // namespace brisquen
