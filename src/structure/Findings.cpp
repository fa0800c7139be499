/*
 * Tallies findings by kind and severity and turns the tallies into text. Each added finding passes
 * through the counting step, which decides whether it is listed or only counted. Once all are
 * added, Finish appends a summary for each kind that overflowed and sorts the list.
 */
#include "structure/Findings.h"

#include <algorithm>
#include <iterator>

namespace brisquen {

namespace {

// In the order of the kinds; a kind without a name does not compile.
// clang-format off
constexpr std::string_view kKindNames[] = {
  "not-riff",
  "not-avi",
  "past-end-of-file",
  "past-parent",
  "missing-pad-byte",
  "skipped-bytes",
  "index-entry",
  "odml-index-entry",
  "frame-count",
  "stream-count",
  "missing-index",
  "short-record",
  "unfinished",
  "joined-file",
  "missing-movi",
  "bad-size",
  "writer-habit",
};
// clang-format on
static_assert(std::size(kKindNames) == kFindingKinds, "a name for every kind");

}  // namespace

std::string_view KindName(FindingKind kind) {
  // The static_assert checks only how many names there are, so a reordered enum needs the table
  // reordered with it.
  return kKindNames[static_cast<size_t>(kind)];
}

std::string_view SeverityName(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

// Zero takes the plural too: "0 errors".
std::string Count(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

bool FindingList::Count(FindingKind kind, Severity severity, uint64_t offset, uint32_t node) {
  (severity == Severity::Error ? errors_ : warnings_) += 1;
  KindCount& count = kinds_[static_cast<size_t>(kind)];
  // The test sees the count before this finding: the tenth sees 9 and is listed, the eleventh sees
  // 10 and leaves 11, so it alone sets the place of the summary.
  if (count.count++ < kListedPerKind) return true;
  if (count.count == kListedPerKind + 1) {
    count.firstUnlistedOffset = offset;
    count.firstUnlistedNode = node;
    count.firstUnlistedSeverity = severity;
  }
  return false;
}

// Call it once, after the last Add: a second call would append the summaries again.
void FindingList::Finish() {
  for (size_t i = 0; i < kFindingKinds; ++i) {
    const KindCount& count = kinds_[i];
    if (count.count <= kListedPerKind) continue;
    // With 14 findings of a kind, 10 are listed and the summary speaks of 4 more.
    const uint64_t more = count.count - kListedPerKind;
    listed_.push_back({static_cast<FindingKind>(i),
                       count.firstUnlistedSeverity,
                       count.firstUnlistedOffset,
                       count.firstUnlistedNode,
                       std::to_string(more) + (more == 1 ? " more finding" : " more findings") +
                           " of this kind from here on, not listed one by one",
                       {}});
  }
  // Stability keeps a summary behind listed findings of its own kind at the same offset, since it
  // was appended after them.
  std::stable_sort(listed_.begin(), listed_.end(), [](const Finding& a, const Finding& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.kind < b.kind;
  });
}

// The totals include unlisted findings, and the summaries Finish appends do not raise them.
std::string FindingsSummary(const FindingList& findings) {
  if (findings.Total() == 0) return "no findings";
  return Count(findings.Total(), "finding", "findings") + " (" +
         Count(findings.Errors(), "error", "errors") + ", " +
         Count(findings.Warnings(), "warning", "warnings") + ")";
}

}  // namespace brisquen
