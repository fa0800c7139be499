/*
 * Gathers what the checks find: counts of all findings, a list of at most kListedPerKind for each
 * kind, and, when everyOne_ is set, a compact record of each finding for At to read back. Tally
 * counts a finding and answers whether it still belongs in the list, which is what Keep takes as
 * `listed`. Keep puts messages end to end into large text blocks, and a block is compressed once
 * the next one is begun. Finish belongs after the last finding and runs once, because it adds the
 * rows for what was not listed and sorts both stores.
 */
#include "checks/Findings.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace brisquen {

std::string_view SeverityName(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

std::string CountedNoun(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void FindingList::Compress(TextBlock& block) {
  // compressBound gives the worst case, so the output cannot run out of room; `size` then becomes
  // the length really used.
  uLongf size = compressBound(static_cast<uLong>(block.size));
  auto compressed = std::make_unique_for_overwrite<char[]>(size);
  // The fastest level: messages of one kind compress about tenfold even so.
  if (compress2(reinterpret_cast<Bytef*>(compressed.get()), &size,
                reinterpret_cast<const Bytef*>(block.bytes.get()), static_cast<uLong>(block.size),
                Z_BEST_SPEED) != Z_OK)
    return;  // kept as it is
  // Copied again at its exact length, so that the worst-case buffer is not kept. The plain bytes
  // are freed here, and pointers into them end with them. plainSize stays, as PlainText needs it.
  block.bytes = std::make_unique_for_overwrite<char[]>(size);
  std::memcpy(block.bytes.get(), compressed.get(), size);
  block.size = size;
  block.compressed = true;
}

std::pair<uint32_t, uint32_t> FindingList::StoreText(std::string_view text) {
  constexpr size_t kBlockSize = 256 * 1024;
  // A message never spans two blocks. With 262100 of 262144 bytes used, one of 44 still fits and
  // one of 45 begins a new block. blockRoom_ is the room of the last block alone, which is always
  // plain and so can be added to.
  if (blocks_.empty() || text.size() > blockRoom_ - blocks_.back().size) {
    if (!blocks_.empty()) Compress(blocks_.back());
    // A message longer than kBlockSize gets a block of just its own length.
    blockRoom_ = std::max(kBlockSize, text.size());
    blocks_.push_back({std::make_unique_for_overwrite<char[]>(blockRoom_), 0, 0, false});
  }
  TextBlock& block = blocks_.back();
  std::copy(text.begin(), text.end(), block.bytes.get() + block.size);
  const auto at = static_cast<uint32_t>(block.size);
  block.size += text.size();
  block.plainSize = block.size;
  return {static_cast<uint32_t>(blocks_.size() - 1), at};
}

// The pointer leads into the block itself or into a slot of recent_. The slots are refilled in
// turn, whichever was read last, so text from a slot lasts only until its turn comes round again.
const char* FindingList::PlainText(uint32_t index) const {
  const TextBlock& block = blocks_[index];
  if (!block.compressed) return block.bytes.get();
  for (const Uncompressed& slot : recent_)
    if (slot.block == index) return slot.text.get();
  Uncompressed& slot = recent_[nextRecent_];
  nextRecent_ = (nextRecent_ + 1) % recent_.size();
  // A slot's buffer is used again for later blocks and replaced only when too small.
  if (slot.room < block.plainSize) {
    slot.text = std::make_unique_for_overwrite<char[]>(block.plainSize);
    slot.room = block.plainSize;
  }
  uLongf size = static_cast<uLongf>(block.plainSize);
  const bool whole = uncompress(reinterpret_cast<Bytef*>(slot.text.get()), &size,
                                reinterpret_cast<const Bytef*>(block.bytes.get()),
                                static_cast<uLong>(block.size)) == Z_OK &&
                     size == block.plainSize;
  // It was compressed in this process from these bytes: only memory can fail it, and a
  // message of zeros is then shown rather than bytes of another.
  if (!whole) std::fill_n(slot.text.get(), block.plainSize, '\0');
  // Set after a failure too: the zeros then count as this block's text until the slot is refilled.
  slot.block = index;
  return slot.text.get();
}

bool FindingList::Tally(FindingKind kind, Severity severity, uint64_t offset, uint32_t node,
                        const FindingPlace& place) {
  (severity == Severity::Error ? errors_ : warnings_) += 1;
  KindCount& count = kinds_[static_cast<size_t>(kind)];
  // The count is still the one before this finding, so it equals the limit exactly once, at the
  // first finding left out. Finish places its closing row there.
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
  // The message is copied, because StoreText may still need it below.
  if (listed) listed_.push_back({kind, severity, offset, node, message, fields, place});
  if (!everyOne_) return;
  // More than four thousand million findings are counted, not kept: 160 GB would not fit.
  if (stored_.size() == UINT32_MAX) return;
  const auto [block, at] = StoreText(message);
  Stored stored{offset,
                block,
                at,
                numbers_.size(),
                node,
                static_cast<uint32_t>(message.size()),
                static_cast<uint32_t>(stored_.size()),
                kind,
                severity,
                0};
  // This order must match the one in At, since a number is known only by its bit. With entry and
  // expected given, `set` is 1 + 4 = 5 and two numbers are added; At gives the first to entry and
  // the second to expected.
  const std::optional<uint64_t>* numbers[] = {&fields.entry, &fields.target, &fields.expected,
                                              &fields.found};
  for (size_t i = 0; i < std::size(numbers); ++i) {
    if (!numbers[i]->has_value()) continue;
    stored.set |= static_cast<uint8_t>(1u << i);
    numbers_.push_back(**numbers[i]);
  }
  stored_.push_back(stored);
}

// The message in the view points into the text PlainText returned and lasts no longer than that;
// copy it to keep it. After Finish, `i` counts in file order.
FindingView FindingList::At(size_t i) const {
  const Stored& stored = stored_[i];
  FindingView view{stored.kind,
                   stored.severity,
                   stored.offset,
                   stored.node,
                   std::string_view(PlainText(stored.block) + stored.at, stored.length),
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
    // A kind with exactly the limit has all its findings listed and needs no closing row.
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
  // Stable, so that among findings of equal offset and kind the closing row, added last, stays
  // last.
  std::stable_sort(listed_.begin(), listed_.end(), [](const Finding& a, const Finding& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.kind < b.kind;
  });
  // The sequence settles every tie, so findings of equal offset and kind keep the order they were
  // found in. Texts and numbers stay where they are, as the records refer to them by position.
  std::sort(stored_.begin(), stored_.end(), [](const Stored& a, const Stored& b) {
    if (a.offset != b.offset) return a.offset < b.offset;
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.sequence < b.sequence;
  });
}

std::string FindingsSummary(const FindingList& findings) {
  if (findings.Total() == 0) return "no findings";
  // Zero takes the plural: "1 finding (1 error, 0 warnings)".
  return CountedNoun(findings.Total(), "finding", "findings") + " (" +
         CountedNoun(findings.Errors(), "error", "errors") + ", " +
         CountedNoun(findings.Warnings(), "warning", "warnings") + ")";
}

}  // namespace brisquen
