#pragma once
// What is wrong with a file, as data: a stable kind that scripts can rely on, the offset it
// concerns, a severity and a message in plain words. The checks (StructureChecks.h) make them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "structure/ChunkNode.h"

namespace brisquen {

// The kinds, in the order in which the checks run. Their names are a public interface: they
// never change once released.
enum class FindingKind : uint8_t {
  NotRiff,
  NotAvi,
  PastEndOfFile,
  PastParent,
  MissingPadByte,
  SkippedBytes,
  IndexEntry,
  OdmlIndexEntry,
  FrameCount,
  StreamCount,
  MissingIndex,
  ShortRecord,
  Unfinished,
  JoinedFile,
  MissingMovi,
  BadSize,
  WriterHabit,  // the last: kFindingKinds counts up to it
};
constexpr size_t kFindingKinds = static_cast<size_t>(FindingKind::WriterHabit) + 1;

enum class Severity : uint8_t { Warning, Error };

// "past-end-of-file" and the like.
std::string_view KindName(FindingKind kind);
std::string_view SeverityName(Severity severity);
// A count and its noun as the findings and their sums say it: "1 byte", "12 findings".
std::string Count(uint64_t count, const char* one, const char* many);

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
};

// The findings of one file. A damaged file can repeat one fault thousands of times (an index
// whose every entry is off): of each kind the first few are kept one by one, and the rest
// counted and summed up in one finding at the end.
class FindingList {
 public:
  static constexpr size_t kListedPerKind = 10;

  // Adds a finding; `message` is called only for a finding that is kept one by one.
  template <typename MakeMessage>
  void Add(FindingKind kind, Severity severity, uint64_t offset, uint32_t node,
           MakeMessage&& message, const FindingFields& fields = {}) {
    if (Count(kind, severity, offset, node))
      listed_.push_back({kind, severity, offset, node, message(), fields});
  }
  // Adds the summaries of the kinds that had more findings than were kept, and sorts every
  // finding by offset (findings at one offset in the order of their kinds).
  void Finish();

  // Every finding kept, and after Finish the summaries.
  const std::vector<Finding>& Listed() const { return listed_; }
  uint64_t Errors() const { return errors_; }
  uint64_t Warnings() const { return warnings_; }
  uint64_t Total() const { return errors_ + warnings_; }

 private:
  struct KindCount {
    uint64_t count = 0;
    uint64_t firstUnlistedOffset = 0;
    uint32_t firstUnlistedNode = kNoNode;
    Severity firstUnlistedSeverity = Severity::Warning;
  };
  // Counts a finding; true when it is to be kept one by one.
  bool Count(FindingKind kind, Severity severity, uint64_t offset, uint32_t node);

  std::vector<Finding> listed_;
  std::array<KindCount, kFindingKinds> kinds_{};
  uint64_t errors_ = 0;
  uint64_t warnings_ = 0;
};

// "no findings", or "3 findings (2 errors, 1 warning)".
std::string FindingsSummary(const FindingList& findings);

}  // namespace brisquen
