#pragma once
// The checks that turn a tree into findings: a table of small rules, one per kind of finding,
// each of which reads the tree (and, through ChunkBodies, the records and index tables it
// needs) and reports what it finds. Each rule can run alone, which is how the tests try them.

#include <atomic>
#include <cstdint>
#include <memory>

#include "checks/Findings.h"
#include "tree/ChunkBodies.h"
#include "tree/ChunkTree.h"

namespace brisquen {

// What several rules ask of the whole tree, worked out once by the first that asks
// (CheckFacts.cpp).
struct CheckFacts;

// What a rule works on, and where its findings go.
struct Checking {
  ChunkTree& tree;  // findings mark its nodes
  uint64_t fileSize;
  ChunkBodies& bodies;
  FindingList& findings;
  const std::atomic<bool>* stop = nullptr;
  mutable std::shared_ptr<CheckFacts> facts = {};

  bool Stopped() const { return stop != nullptr && stop->load(std::memory_order_relaxed); }

  // Reports a finding, with the bytes and field it concerns, and marks the chunk it concerns.
  template <typename MakeMessage>
  void Found(FindingKind kind, Severity severity, uint64_t offset, uint32_t node,
             const FindingPlace& place, MakeMessage&& message, const FindingFields& fields = {}) {
    if (node != kNoNode) tree.MarkFinding(node);
    findings.Add(kind, severity, offset, node, message, fields, place);
  }
};

// Runs every rule in the order of the kinds. False when the stop flag ended it early.
bool RunChecks(Checking& checking);
// Runs the rule that makes findings of one kind.
bool RunCheck(FindingKind kind, Checking& checking);

}  // namespace brisquen
