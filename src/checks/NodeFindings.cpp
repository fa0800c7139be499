/*
 * Groups findings by the chunk they concern, so that one chunk's findings are reached by binary
 * search instead of a scan of them all. Both classes sort once in their constructor and answer
 * lookups from that order; one keeps copies of the findings, the other only their places in a
 * list. The spans handed out point into the sorted vector, so they must not outlive the object.
 */
#include "checks/NodeFindings.h"

#include <algorithm>

namespace brisquen {

namespace {

// The run of `byNode`, ordered by the node that nodeOf gives, that concerns `node`. The classic
// algorithms rather than their ranges: the fuzzing build's clang cannot compile the ranges of
// its standard library.
template <typename Item, typename NodeOf>
std::span<const Item> RunOf(const std::vector<Item>& byNode, uint32_t node, NodeOf nodeOf) {
  // With nodes 2, 5, 5, 9, asking for 5 gives positions 1 to 3, two items; asking for 7 puts both
  // bounds at the 9, an empty run.
  const auto first =
      std::lower_bound(byNode.begin(), byNode.end(), node,
                       [&](const Item& item, uint32_t n) { return nodeOf(item) < n; });
  const auto last = std::upper_bound(
      first, byNode.end(), node, [&](uint32_t n, const Item& item) { return n < nodeOf(item); });
  return {first, last};
}

}  // namespace

NodeFindings::NodeFindings(std::span<const Finding> findings, uint32_t nodes) {
  for (const Finding& finding : findings)
    if (finding.node < nodes) byNode_.push_back(finding);
  // Stable, so findings of one node keep the order they were given in, which OfEntry relies on to
  // return the earliest match.
  std::stable_sort(byNode_.begin(), byNode_.end(),
                   [](const Finding& a, const Finding& b) { return a.node < b.node; });
}

std::span<const Finding> NodeFindings::Of(uint32_t node) const {
  return RunOf(byNode_, node, [](const Finding& finding) { return finding.node; });
}

std::optional<Severity> NodeFindings::Worst(uint32_t node) const {
  std::optional<Severity> worst;
  // An Error replaces what was found before; without one the first finding's severity stands, and
  // a node without findings gives nullopt.
  for (const Finding& finding : Of(node))
    if (!worst || finding.severity == Severity::Error) worst = finding.severity;
  return worst;
}

const Finding* NodeFindings::OfEntry(uint32_t node, uint64_t entry) const {
  for (const Finding& finding : Of(node))
    if (finding.fields.entry == entry) return &finding;
  return nullptr;
}

NodeFindingPlaces::NodeFindingPlaces(const FindingList& findings) : findings_(findings) {
  for (size_t i = 0; i < findings.Size(); ++i)
    if (findings.NodeAt(i) != kNoNode) byNode_.push_back(static_cast<uint32_t>(i));
  // Sorts places, not findings: each place still indexes the list as it was at construction.
  std::stable_sort(byNode_.begin(), byNode_.end(),
                   [&](uint32_t a, uint32_t b) { return findings.NodeAt(a) < findings.NodeAt(b); });
}

std::span<const uint32_t> NodeFindingPlaces::Of(uint32_t node) const {
  return RunOf(byNode_, node, [&](uint32_t place) { return findings_.NodeAt(place); });
}

}  // namespace brisquen
