// The findings of a chunk looked up by its node, as the structure window's tree and the JSON
// document find them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/NodeFindings.h"

using namespace brisquen;

namespace {

// Hand-built lists of findings check two lookups by node: NodeFindings gives back the findings
// themselves, NodeFindingPlaces their indexes in a FindingList. Results are turned into plain
// vectors, of messages or of indexes, so that one comparison checks both content and order.
Finding About(uint32_t node, Severity severity, std::string message,
              std::optional<uint64_t> entry = std::nullopt) {
  return {FindingKind::IndexEntry, severity, 0, node, std::move(message), {.entry = entry}};
}

std::vector<std::string> Messages(std::span<const Finding> findings) {
  std::vector<std::string> messages;
  for (const Finding& finding : findings) messages.push_back(finding.message);
  return messages;
}

TEST(NodeFindings, GivesAChunksFindingsInTheirOrderWithTheWorstAndThatOfAnEntry) {
  // Out of the order of nodes, one about no chunk and one about a chunk past the tree's three.
  const std::vector<Finding> findings = {
      About(2, Severity::Warning, "c"),        About(0, Severity::Warning, "a"),
      About(kNoNode, Severity::Error, "none"), About(2, Severity::Error, "d", 7),
      About(3, Severity::Error, "past"),       About(2, Severity::Warning, "e", 7),
      About(0, Severity::Warning, "b", 1),
  };
  // With a count of 3 only nodes 0 to 2 have findings; asking for node 3 gives an empty span,
  // though the list holds "past" for it.
  const NodeFindings byNode(findings, 3);
  EXPECT_EQ(Messages(byNode.Of(0)), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(byNode.Of(1).empty());
  // These stand at indexes 0, 3 and 5 of the list, so grouping by node has to keep their relative
  // order.
  EXPECT_EQ(Messages(byNode.Of(2)), (std::vector<std::string>{"c", "d", "e"}));
  EXPECT_TRUE(byNode.Of(3).empty());

  EXPECT_EQ(byNode.Worst(0), Severity::Warning);
  EXPECT_EQ(byNode.Worst(1), std::nullopt);
  EXPECT_EQ(byNode.Worst(2), Severity::Error);

  ASSERT_NE(byNode.OfEntry(2, 7), nullptr);
  // Both "d" and "e" are about entry 7 of node 2; the one returned comes first and is also the
  // more severe.
  EXPECT_EQ(byNode.OfEntry(2, 7)->message, "d");
  // Entry 1 has a finding under node 0 only, so node and entry must both match.
  EXPECT_EQ(byNode.OfEntry(2, 1), nullptr);
  EXPECT_EQ(byNode.OfEntry(0, 1)->message, "b");
}

TEST(NodeFindingPlaces, GivesThePlacesOfAChunksFindingsInTheList) {
  FindingList list;
  // An item's index is its place: node 4 gets 0 and 3, while index 2 belongs to no node.
  for (const uint32_t node : {4u, 1u, kNoNode, 4u, 1u, 9u})
    list.Add(FindingKind::BadSize, Severity::Warning, 100, node, [] { return "x"; });
  const NodeFindingPlaces places(list);
  for (const auto& [node, want] : {std::pair{1u, std::vector<uint32_t>{1, 4}},
                                   {4u, std::vector<uint32_t>{0, 3}},
                                   {9u, std::vector<uint32_t>{5}},
                                   {0u, std::vector<uint32_t>{}},
                                   {kNoNode, std::vector<uint32_t>{}}}) {
    SCOPED_TRACE(node);
    const std::span<const uint32_t> of = places.Of(node);
    // A span has no equality operator, hence the copy into a vector.
    EXPECT_EQ(std::vector<uint32_t>(of.begin(), of.end()), want);
  }
}

}  // namespace
