#pragma once
// Lines kept as bytes, compactly: the bytes of many lines share blocks of a fixed size and an
// index holds where each line starts. Neither grows by copying what it holds, so a listing of
// millions of lines costs little more than its bytes and never twice them while it grows.
//
// A line is kept in three pieces: a lead, a run of spaces kept as its width, and a text. A
// line indented by a hundred thousand spaces costs a few bytes more than one indented by two,
// and nothing here ever spells the run out: whoever shows or copies a line takes only the
// columns it needs. A line's offset is kept beside it, and a lead that is that offset spelt out
// is kept as the number alone: fewer bytes than its digits, spelt again when the line is read.
//
// When memory runs out (or the byte budget a test sets is spent), Add fails with
// std::bad_alloc and leaves the store as it was; memory kept in reserve then takes one more
// line, the one that says so.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/LinePieces.h"
#include "scanner/PackedText.h"

// A line as the store gives it back. A packed text and a lead kept as its offset are spelt out
// into the line itself, so the pieces of a line (and of its Shown() part) stay good while the
// line object lives.
class StoredLine : public LinePieces {
 public:
  StoredLine() = default;
  StoredLine(const StoredLine& other) { *this = other; }
  StoredLine& operator=(const StoredLine& other);

 private:
  friend class LineStore;
  char unpacked_[kMostUnpackedText];
  char spelledLead_[kMostOffsetLead];
};

// A place between two characters: a line and the number of shown characters before it.
struct TTextPos {
  size_t line = 0;
  size_t column = 0;
  auto operator<=>(const TTextPos&) const = default;
};

class LineStore {
 public:
  LineStore();

  // Throws std::bad_alloc, the store unchanged, when the line cannot be taken.
  void Add(const LinePieces& line);
  // Takes the line from the memory kept in reserve when Add cannot: for a short line that
  // says so. False when the reserve is spent as well (it is made again by Clear).
  bool AddFromReserve(const LinePieces& line) noexcept;
  void Clear();
  size_t Count() const { return count_; }
  // The line as it was added, bytes after a zero included, its text spelt out.
  StoredLine operator[](size_t index) const;
  // The offset the line starts with, read without spelling the line out; nothing for a line
  // without one.
  std::optional<uint64_t> OffsetOf(size_t index) const;
  // The most characters any line shows.
  size_t LongestShownLength() const { return longestShown_; }

  // What the lines may take at most, in bytes of blocks and index; past it Add fails as if
  // memory had run out.
  void SetByteBudget(size_t bytes) { budget_ = bytes; }
  // The bytes of blocks and index that the lines hold.
  size_t BytesHeld() const { return held_; }

 private:
  // Blocks and index pages are the size of a huge page, and lie on one.
  static constexpr size_t kHugePageBytes = size_t{2} << 20;
  static constexpr size_t kBlockBytes = kHugePageBytes;
  static constexpr size_t kIndexPageLines = kHugePageBytes / sizeof(uint32_t);
  static constexpr size_t kReserveBlockBytes = 256;

  // Blocks are whole pages from the system. Written one small page at a time, a fresh block
  // would stop the program at each of its pages, which costs a virtual machine dearly (a
  // million-line listing spent more time there than in making its lines); a block of whole
  // huge pages is faulted in a few steps.
  struct Unmap {
    size_t bytes;
    void operator()(char* block) const;
  };
  using BlockBytes = std::unique_ptr<char[], Unmap>;
  static BlockBytes NewBlock(size_t bytes);
  struct Block {
    BlockBytes bytes;
    size_t used = 0;
    size_t capacity = 0;
    size_t firstLine = 0;
  };
  // A line's start within its block: four bytes a line, as no line starts 4 GiB into one.
  using Start = uint32_t;

  Start StartOf(size_t index) const {
    return IndexPage(index / kIndexPageLines)[index % kIndexPageLines];
  }
  Start* IndexPage(size_t page) const { return reinterpret_cast<Start*>(indexPages_[page].get()); }
  size_t BlockOf(size_t index) const;
  // What a line's bytes begin with: its lead as kept, its offset, its width of spaces and how
  // its text is packed.
  struct Header {
    std::string_view keptLead;
    bool leadIsOffset = false;  // the lead is the offset spelt out, and not kept
    std::optional<uint64_t> offset;
    size_t spaces = 0;
    PackedText::Unpack unpack = nullptr;  // none for a text kept as it is
  };
  Header HeaderOf(const char* line) const;
  bool NeedsBlock(size_t bytes) const;
  bool NeedsIndexPage() const { return count_ % kIndexPageLines == 0; }
  // Writes the line into the last block and the index, which have room for it.
  void Append(const LinePieces& line, size_t bytes, int unpacker, bool leadIsOffset);
  // The index under which a line names its unpacker; -1 when no index is left.
  int UnpackerIndex(PackedText::Unpack unpack);
  void MakeReserve() noexcept;

  std::vector<Block> blocks_;
  std::vector<BlockBytes> indexPages_;
  size_t count_ = 0;
  size_t longestShown_ = 0;
  size_t held_ = 0;
  size_t budget_ = SIZE_MAX;
  std::vector<PackedText::Unpack> unpackers_;
  // The reserve: a small block and an index page, with a free slot kept in both vectors.
  BlockBytes reserveBlock_;
  BlockBytes reservePage_;
};
