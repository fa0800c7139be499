/*
 * Runs the check rules against one shared Checking, either all of them in table order or just the
 * one for a given kind. A static assertion ties the table to FindingKind, so a new kind does not
 * compile until its rule stands in the matching place. Both functions return false once the
 * checking was stopped, and its findings may then be incomplete.
 */
#include "structure/StructureChecks.h"

#include "structure/CheckRules.h"

namespace brisquen {

namespace {

struct CheckRule {
  FindingKind kind;
  void (*run)(Checking&);
};

// clang-format off
constexpr CheckRule kRules[] = {
  {FindingKind::NotRiff,        CheckNotRiff},
  {FindingKind::NotAvi,         CheckNotAvi},
  {FindingKind::PastEndOfFile,  CheckPastEndOfFile},
  {FindingKind::PastParent,     CheckPastParent},
  {FindingKind::MissingPadByte, CheckMissingPadByte},
  {FindingKind::SkippedBytes,   CheckSkippedBytes},
  {FindingKind::IndexEntry,     CheckIndexEntries},
  {FindingKind::OdmlIndexEntry, CheckOdmlIndexEntries},
  {FindingKind::FrameCount,     CheckFrameCount},
  {FindingKind::StreamCount,    CheckStreamCount},
  {FindingKind::MissingIndex,   CheckMissingIndex},
  {FindingKind::ShortRecord,    CheckShortRecord},
  {FindingKind::Unfinished,     CheckUnfinished},
  {FindingKind::JoinedFile,     CheckJoinedFile},
  {FindingKind::MissingMovi,    CheckMissingMovi},
  {FindingKind::BadSize,        CheckBadSize},
  {FindingKind::WriterHabit,    CheckWriterHabits},
  {FindingKind::DeepNesting,    CheckDeepNesting},
};
// clang-format on

constexpr bool RulesInOrder() {
  // Each place must equal the number of its kind, so a swapped pair, a duplicate or a hole in the
  // table fails here.
  for (size_t i = 0; i < std::size(kRules); ++i)
    if (static_cast<size_t>(kRules[i].kind) != i) return false;
  return std::size(kRules) == kFindingKinds;
}
static_assert(RulesInOrder(), "one rule for every kind, in the order of the kinds");

}  // namespace

bool RunChecks(Checking& checking) {
  for (const CheckRule& rule : kRules) {
    if (checking.Stopped()) return false;
    rule.run(checking);
  }
  // Asked once more because a stop during the last rule comes after the loop's own test.
  return !checking.Stopped();
}

bool RunCheck(FindingKind kind, Checking& checking) {
  for (const CheckRule& rule : kRules)
    if (rule.kind == kind) rule.run(checking);
  return !checking.Stopped();
}

}  // namespace brisquen
