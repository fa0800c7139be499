#include "cli/CheckReport.h"

#include "cli/VisibleText.h"
#include "platform/Format.h"
#include "structure/TextBytes.h"

namespace brisquen {

namespace {

std::string Counted(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string CheckReport(std::string_view name, bool withName, const FindingList& findings) {
  std::string report;
  if (withName) {
    // A name is bytes of the file system: UTF-8 where it is, else read as Windows-1252.
    AppendVisible(report, TextAsUtf8(name));
    report += ":\n";
  }
  for (const Finding& finding : findings.Listed()) {
    char digits[16];
    report.append(digits, WriteHexAtLeast8(digits, finding.offset));
    report += ' ';
    report += KindName(finding.kind);
    report += ": ";
    AppendVisible(report, finding.message);
    report += '\n';
  }
  if (findings.Total() == 0) {
    report += "no findings\n";
  } else {
    report += Counted(findings.Total(), "finding", "findings") + " (" +
              Counted(findings.Errors(), "error", "errors") + ", " +
              Counted(findings.Warnings(), "warning", "warnings") + ")\n";
  }
  return report;
}

}  // namespace brisquen
