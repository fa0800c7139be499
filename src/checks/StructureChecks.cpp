#include "checks/StructureChecks.h"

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
#define BRISQUEN_RULE_ROW(kind, name, rule) {FindingKind::kind, name, rule},
#define BRISQUEN_ASKED_ROW(kind, name) {FindingKind::kind, name, nullptr},
constexpr CheckRule kRules[] = {BRISQUEN_FINDING_KINDS(BRISQUEN_RULE_ROW, BRISQUEN_ASKED_ROW)};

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
