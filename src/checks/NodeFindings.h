#pragma once
// The findings that concern a chunk, found by its node: the structure window marks a chunk's
// row and an index entry's row with them and tells them in the row's tip, and the JSON document
// lists them in the chunk's node.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "checks/Findings.h"

namespace brisquen {

class NodeFindings {
 public:
  NodeFindings() = default;
  // Of `findings`, those that concern one of a tree's first `nodes` chunks; the findings of a
  // chunk keep the order given.
  NodeFindings(std::span<const Finding> findings, uint32_t nodes);

  std::span<const Finding> Of(uint32_t node) const;
  // An error where one of them is; nullopt where none concerns the chunk.
  std::optional<Severity> Worst(uint32_t node) const;
  // The first finding of the chunk about its index entry `entry`; nullptr for none.
  const Finding* OfEntry(uint32_t node, uint64_t entry) const;

 private:
  std::vector<Finding> byNode_;
};

// The same for every finding of a list, kept as their places in it: four bytes a finding, where
// a damaged file may have millions that the list keeps compactly.
class NodeFindingPlaces {
 public:
  explicit NodeFindingPlaces(const FindingList& findings);

  // The places in the list of the findings that concern the chunk, in the list's order.
  std::span<const uint32_t> Of(uint32_t node) const;

 private:
  const FindingList& findings_;
  std::vector<uint32_t> byNode_;
};

}  // namespace brisquen
