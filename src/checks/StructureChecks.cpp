#include "checks/StructureChecks.h"

#include <iterator>
#include <string_view>

#include "checks/CheckRules.h"

namespace brisquen {

namespace {

// A kind of finding: its name, which is a public interface and never changes once released,
// and the rule that finds it.
struct CheckRule {
  FindingKind kind;
  std::string_view name;
  void (*run)(Checking&);
};

// In the order of the kinds, which is the order in which the checks run.
// clang-format off
constexpr CheckRule kRules[] = {
  {FindingKind::NotRiff,        "not-riff",         CheckNotRiff},
  {FindingKind::NotAvi,         "not-avi",          CheckNotAvi},
  {FindingKind::PastEndOfFile,  "past-end-of-file", CheckPastEndOfFile},
  {FindingKind::PastParent,     "past-parent",      CheckPastParent},
  {FindingKind::MissingPadByte, "missing-pad-byte", CheckMissingPadByte},
  {FindingKind::SkippedBytes,   "skipped-bytes",    CheckSkippedBytes},
  {FindingKind::IndexEntry,     "index-entry",      CheckIndexEntries},
  {FindingKind::OdmlIndexEntry, "odml-index-entry", CheckOdmlIndexEntries},
  {FindingKind::FrameCount,     "frame-count",      CheckFrameCount},
  {FindingKind::StreamCount,    "stream-count",     CheckStreamCount},
  {FindingKind::MissingIndex,   "missing-index",    CheckMissingIndex},
  {FindingKind::ShortRecord,    "short-record",     CheckShortRecord},
  {FindingKind::Unfinished,     "unfinished",       CheckUnfinished},
  {FindingKind::JoinedFile,     "joined-file",      CheckJoinedFile},
  {FindingKind::MissingMovi,    "missing-movi",     CheckMissingMovi},
  {FindingKind::ListType,       "list-type",        CheckListTypes},
  {FindingKind::BadSize,        "bad-size",         CheckBadSize},
  {FindingKind::WriterHabit,    "writer-habit",     CheckWriterHabits},
  {FindingKind::DeepNesting,    "deep-nesting",     CheckDeepNesting},
  // The frame check makes these when asked to (src/frames): reading the tree never decodes.
  {FindingKind::FrameDamaged,   "frame-damaged",    nullptr},
  {FindingKind::KeyFrame,       "key-frame",        nullptr},
  {FindingKind::FrameFormat,    "frame-format",     nullptr},
  {FindingKind::FrameUnchecked, "frame-unchecked",  nullptr},
};
// clang-format on

constexpr bool RulesInOrder() {
  for (size_t i = 0; i < std::size(kRules); ++i)
    if (static_cast<size_t>(kRules[i].kind) != i || kRules[i].name.empty()) return false;
  return std::size(kRules) == kFindingKinds;
}
static_assert(RulesInOrder(), "a name and a rule for every kind, in the order of the kinds");

}  // namespace

std::string_view KindName(FindingKind kind) {
  return kRules[static_cast<size_t>(kind)].name;
}

bool RunChecks(Checking& checking) {
  for (const CheckRule& rule : kRules) {
    if (checking.Stopped()) return false;
    if (rule.run != nullptr) rule.run(checking);
  }
  return !checking.Stopped();
}

bool RunCheck(FindingKind kind, Checking& checking) {
  for (const CheckRule& rule : kRules)
    if (rule.kind == kind && rule.run != nullptr) rule.run(checking);
  return !checking.Stopped();
}

}  // namespace brisquen
