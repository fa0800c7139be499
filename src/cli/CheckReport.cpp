#include "cli/CheckReport.h"

#include "cli/VisibleText.h"
#include "platform/Format.h"
#include "structure/TextBytes.h"

namespace brisquen {

void AppendCheckLine(std::string& report, const Finding& finding) {
  char digits[16];
  report.append(digits, WriteHexAtLeast8(digits, finding.offset));
  report += ' ';
  report += KindName(finding.kind);
  report += ": ";
  AppendVisible(report, finding.message);
  report += '\n';
}

std::string CheckReport(std::string_view name, bool withName, const FindingList& findings) {
  std::string report;
  if (withName) {
    // A name is bytes of the file system: UTF-8 where it is, else read as Windows-1252.
    AppendVisible(report, TextAsUtf8(name));
    report += ":\n";
  }
  for (const Finding& finding : findings.Listed()) AppendCheckLine(report, finding);
  report += FindingsSummary(findings);
  report += '\n';
  return report;
}

}  // namespace brisquen
