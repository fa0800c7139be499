#pragma once
// What is wrong with a file, as data: a stable kind that scripts can rely on, the offset it
// concerns, a severity and a message in plain words. The checks (StructureChecks.h) make them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checks/FindingKinds.h"
#include "checks/FindingPlace.h"
#include "tree/ChunkNode.h"

namespace brisquen {

// The kinds, in the order in which the checks run (FindingKinds.h).
#define BRISQUEN_KIND_ENUMERATOR(kind, ...) kind,
enum class FindingKind : uint8_t {
  BRISQUEN_FINDING_KINDS(BRISQUEN_KIND_ENUMERATOR, BRISQUEN_KIND_ENUMERATOR)
};
#define BRISQUEN_KIND_COUNTED(...) +1
constexpr size_t kFindingKinds =
    0 BRISQUEN_FINDING_KINDS(BRISQUEN_KIND_COUNTED, BRISQUEN_KIND_COUNTED);

enum class Severity : uint8_t { Warning, Error };

// "past-end-of-file" and the like, named beside the kind's rule (FindingKinds.h).
std::string_view KindName(FindingKind kind);
std::string_view SeverityName(Severity severity);
// A count and its noun as the findings and their sums say it: "1 byte", "12 findings".
std::string CountedNoun(uint64_t count, const char* one, const char* many);

// The numbers a finding is about, for scripts that act on it: each is set only where it fits
// the kind (an index entry's number and the offset it points at, a count or size expected and
// the one found).
struct FindingFields {
  std::optional<uint64_t> entry = std::nullopt;
  std::optional<uint64_t> target = std::nullopt;
  std::optional<uint64_t> expected = std::nullopt;
  std::optional<uint64_t> found = std::nullopt;
};

struct Finding {
  FindingKind kind;
  Severity severity;
  uint64_t offset;  // in the file: where the fault lies
  uint32_t node;    // the chunk it concerns, kNoNode for none
  std::string message;
  FindingFields fields{};
  FindingPlace place{};
};

// A finding as the list holds it: its message is text that the list keeps.
struct FindingView {
  FindingKind kind;
  Severity severity;
  uint64_t offset;
  uint32_t node;
  std::string_view message;
  FindingFields fields;
};

// The findings of one file, every one of them. A damaged file can repeat one fault millions of
// times (an index whose every entry is off), so each is kept compactly: its message in a store
// of text blocks shared by all, its numbers beside it only where they are set, about 40 bytes
// and its message in all. A report for people lists the first few of each kind one by one and
// sums up the rest (Listed); scripts get them all (Size, At).
class FindingList {
 public:
  static constexpr size_t kListedPerKind = 10;

  // `everyOne` false keeps only the findings that Listed gives, for a report that lists no
  // more: its memory then stays the same however many findings a file has.
  explicit FindingList(bool everyOne = true) : everyOne_(everyOne) {}
  FindingList(FindingList&&) noexcept = default;
  FindingList& operator=(FindingList&&) noexcept = default;

  template <typename MakeMessage>
  void Add(FindingKind kind, Severity severity, uint64_t offset, uint32_t node,
           MakeMessage&& message, const FindingFields& fields = {},
           const FindingPlace& place = {}) {
    const bool listed = Tally(kind, severity, offset, node, place);
    if (listed || everyOne_) Keep(kind, severity, offset, node, message(), fields, place, listed);
  }
  // Adds the summaries of the kinds that had more findings than are listed, and sorts every
  // finding by offset (findings at one offset in the order of their kinds, then as added).
  void Finish();

  // The first kListedPerKind findings of each kind, and after Finish the summaries.
  const std::vector<Finding>& Listed() const { return listed_; }
  // Every finding, in the order of Finish (as added before it); none unless made to keep every
  // one. The view's message lasts until the next call of At, which is not for two threads at
  // once.
  size_t Size() const { return stored_.size(); }
  FindingView At(size_t i) const;
  uint32_t NodeAt(size_t i) const { return stored_[i].node; }
  uint64_t Errors() const { return errors_; }
  uint64_t Warnings() const { return warnings_; }
  uint64_t Total() const { return errors_ + warnings_; }

 private:
  // 40 bytes: the message lives in blocks_, the numbers that are set in numbers_.
  struct Stored {
    uint64_t offset;
    uint32_t block;    // of blocks_
    uint32_t at;       // where the message starts in the block's plain text
    uint64_t numbers;  // index of its first number in numbers_
    uint32_t node;
    uint32_t length;
    uint32_t sequence;  // the order in which it was added, which sorting keeps among equals
    FindingKind kind;
    Severity severity;
    uint8_t set;  // which of entry, target, expected, found it has: bits 0 to 3
  };
  static_assert(sizeof(Stored) == 40, "a finding costs what a chunk does, besides its text");
  struct KindCount {
    uint64_t count = 0;
    uint64_t firstUnlistedOffset = 0;
    uint32_t firstUnlistedNode = kNoNode;
    Severity firstUnlistedSeverity = Severity::Warning;
    FindingPlace firstUnlistedPlace{};
  };
  // Counts a finding; true when it is one that Listed gives.
  bool Tally(FindingKind kind, Severity severity, uint64_t offset, uint32_t node,
             const FindingPlace& place);
  void Keep(FindingKind kind, Severity severity, uint64_t offset, uint32_t node,
            std::string message, const FindingFields& fields, const FindingPlace& place,
            bool listed);
  // Where a message is kept: its block and its place in the block's plain text.
  std::pair<uint32_t, uint32_t> StoreText(std::string_view text);
  // The plain text of a block, uncompressed into a slot of recent_ when it is not the last.
  const char* PlainText(uint32_t block) const;

  // The messages, in blocks of text one after the other. Messages of one kind differ in their
  // numbers only, so every block but the last is compressed, to about a tenth.
  struct TextBlock {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;       // bytes used in `bytes`
    size_t plainSize = 0;  // the size of its plain text
    bool compressed = false;
  };
  // The last blocks uncompressed: the findings are read in order, a block at a time.
  struct Uncompressed {
    uint32_t block = UINT32_MAX;
    std::unique_ptr<char[]> text;
    size_t room = 0;
  };
  void Compress(TextBlock& block);

  std::deque<Stored> stored_;
  std::deque<uint64_t> numbers_;
  std::vector<TextBlock> blocks_;
  size_t blockRoom_ = 0;  // the size of the last block's buffer
  mutable std::array<Uncompressed, 2> recent_;
  mutable size_t nextRecent_ = 0;
  std::vector<Finding> listed_;
  std::array<KindCount, kFindingKinds> kinds_{};
  uint64_t errors_ = 0;
  uint64_t warnings_ = 0;
  bool everyOne_ = true;
};

// "no findings", or "3 findings (2 errors, 1 warning)".
std::string FindingsSummary(const FindingList& findings);

}  // namespace brisquen
