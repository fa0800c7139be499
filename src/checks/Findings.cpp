#include "checks/Findings.h"

#include <algorithm>
#include <iterator>

namespace brisquen {

std::string_view SeverityName(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

std::string Count(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

const char* FindingList::StoreText(std::string_view text) {
  constexpr size_t kBlockSize = 256 * 1024;
  if (text.size() > freeSize_) {
    freeSize_ = std::max(kBlockSize, text.size());
    blocks_.push_back(std::make_unique<char[]>(freeSize_));
    free_ = blocks_.back().get();
  }
  char* stored = free_;
  std::copy(text.begin(), text.end(), stored);
  free_ += text.size();
  freeSize_ -= text.size();
  return stored;
}

bool FindingList::Count(FindingKind kind, Severity severity, uint64_t offset, uint32_t node,
                        const FindingPlace& place) {
  (severity == Severity::Error ? errors_ : warnings_) += 1;
  KindCount& count = kinds_[static_cast<size_t>(kind)];
  if (count.count == kListedPerKind) {
    count.firstUnlistedOffset = offset;
    count.firstUnlistedNode = node;
    count.firstUnlistedSeverity = severity;
    count.firstUnlistedPlace = place;
  }
  return count.count++ < kListedPerKind;
}

void FindingList::Keep(FindingKind kind, Severity severity, uint64_t offset, uint32_t node,
                       std::string message, const FindingFields& fields, const FindingPlace& place,
                       bool listed) {
  if (listed) listed_.push_back({kind, severity, offset, node, message, fields, place});
  if (!everyOne_) return;
  // More than four thousand million findings are counted, not kept: 160 GB would not fit.
  if (stored_.size() == UINT32_MAX) return;
  Stored stored{offset,
                StoreText(message),
                numbers_.size(),
                node,
                static_cast<uint32_t>(message.size()),
                static_cast<uint32_t>(stored_.size()),
                kind,
                severity,
                0};
  const std::optional<uint64_t>* numbers[] = {&fields.entry, &fields.target, &fields.expected,
                                              &fields.found};
  for (size_t i = 0; i < std::size(numbers); ++i) {
    if (!numbers[i]->has_value()) continue;
    stored.set |= static_cast<uint8_t>(1u << i);
    numbers_.push_back(**numbers[i]);
  }
  stored_.push_back(stored);
}

FindingView FindingList::At(size_t i) const {
  const Stored& stored = stored_[i];
  FindingView view{stored.kind,
                   stored.severity,
                   stored.offset,
                   stored.node,
                   std::string_view(stored.text, stored.length),
                   {}};
  std::optional<uint64_t>* numbers[] = {&view.fields.entry, &view.fields.target,
                                        &view.fields.expected, &view.fields.found};
  uint64_t next = stored.numbers;
  for (size_t k = 0; k < std::size(numbers); ++k)
    if ((stored.set & (1u << k)) != 0) *numbers[k] = numbers_[next++];
  return view;
}

void FindingList::Finish() {
  for (size_t i = 0; i < kFindingKinds; ++i) {
    const KindCount& count = kinds_[i];
    if (count.count <= kListedPerKind) continue;
    const uint64_t more = count.count - kListedPerKind;
    listed_.push_back({static_cast<FindingKind>(i),
                       count.firstUnlistedSeverity,
                       count.firstUnlistedOffset,
                       count.firstUnlistedNode,
                       std::to_string(more) + (more == 1 ? " more finding" : " more findings") +
                           " of this kind from here on, not listed one by one",
                       {},
                       count.firstUnlistedPlace});
  }
  std::stable_sort(listed_.begin(), listed_.end(), [](const Finding& a, const Finding& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.kind < b.kind;
  });
  std::sort(stored_.begin(), stored_.end(), [](const Stored& a, const Stored& b) {
    if (a.offset != b.offset) return a.offset < b.offset;
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.sequence < b.sequence;
  });
}

std::string FindingsSummary(const FindingList& findings) {
  if (findings.Total() == 0) return "no findings";
  return Count(findings.Total(), "finding", "findings") + " (" +
         Count(findings.Errors(), "error", "errors") + ", " +
         Count(findings.Warnings(), "warning", "warnings") + ")";
}

}  // namespace brisquen
