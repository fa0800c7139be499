#include "outputbox/LineStore.h"

#include <sys/mman.h>

#include <algorithm>
#include <limits>
#include <new>

namespace {
// A line in a block: a number that says how it is kept (the length of the lead's bytes kept,
// times eight; plus four when the lead is the offset spelt out, and so not kept; plus two when
// the line has an offset; plus one when the text is kept packed), the index of the packed
// text's unpacker when it is, the offset when there is one, the width of the spaces, then the
// lead's bytes kept and the text's, or its packed bytes. The numbers are of variable length
// (seven bits a byte, the high bit set on all but the last). The text ends where the next line
// starts.
constexpr uint64_t kTextPacked = 1;
constexpr uint64_t kHasOffset = 2;
constexpr uint64_t kLeadIsOffset = 4;
constexpr int kKeptLeadShift = 3;

size_t NumberBytes(uint64_t value) {
  size_t bytes = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++bytes;
  }
  return bytes;
}

char* WriteNumber(char* out, uint64_t value) {
  while (value >= 0x80) {
    *out++ = static_cast<char>(0x80 | (value & 0x7F));
    value >>= 7;
  }
  *out++ = static_cast<char>(value);
  return out;
}

const char* ReadNumber(const char* in, uint64_t& value) {
  value = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*in++);
    value |= uint64_t{byte & 0x7Fu} << shift;
    if (byte < 0x80) return in;
  }
}

// Whether the line's lead is its offset spelt out, which the store then keeps as the number.
bool LeadIsOffset(const LinePieces& line) {
  if (!line.offset) return false;
  // A listing holds a million such lines: the maker's word saves spelling each again.
  if (line.leadSpellsOffset) return true;
  char spelled[kMostOffsetLead];
  return line.lead == std::string_view(spelled, WriteOffsetLead(spelled, *line.offset));
}

size_t KeptLeadBytes(const LinePieces& line, bool leadIsOffset) {
  return leadIsOffset ? 0 : line.lead.size();
}

uint64_t HowKept(const LinePieces& line, bool packed, bool leadIsOffset) {
  return uint64_t{KeptLeadBytes(line, leadIsOffset)} << kKeptLeadShift |
         (leadIsOffset ? kLeadIsOffset : 0) | (line.offset ? kHasOffset : 0) |
         (packed ? kTextPacked : 0);
}

size_t EncodedBytes(const LinePieces& line, bool packed, bool leadIsOffset) {
  return NumberBytes(HowKept(line, packed, leadIsOffset)) + (packed ? 1 : 0) +
         (line.offset ? NumberBytes(*line.offset) : 0) + NumberBytes(line.spaces) +
         KeptLeadBytes(line, leadIsOffset) + (packed ? line.packed.count : line.text.size());
}
}  // namespace

void LineStore::Unmap::operator()(char* block) const {
  ::munmap(block, bytes);
}

LineStore::BlockBytes LineStore::NewBlock(size_t bytes) {
  if (bytes % kHugePageBytes != 0) {
    void* const block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    return BlockBytes(static_cast<char*>(block), Unmap{bytes});
  }
  // Mapped a huge page larger, then cut down to the part that starts on a huge page.
  void* const mapped = ::mmap(nullptr, bytes + kHugePageBytes, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + kHugePageBytes - 1) & ~(uintptr_t{kHugePageBytes} - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  if (start + kHugePageBytes > aligned)
    ::munmap(reinterpret_cast<void*>(aligned + bytes), start + kHugePageBytes - aligned);
  auto* const block = reinterpret_cast<char*>(aligned);
  // Huge pages where the system has them to give; small ones otherwise. Either way they are
  // put in place at once, not faulted in one at a time as the lines are written.
  ::madvise(block, bytes, MADV_HUGEPAGE);
  ::madvise(block, bytes, MADV_POPULATE_WRITE);
  return BlockBytes(block, Unmap{bytes});
}

LineStore::LineStore() {
  blocks_.reserve(8);
  indexPages_.reserve(8);
  MakeReserve();
}

void LineStore::MakeReserve() noexcept {
  try {
    if (!reserveBlock_) reserveBlock_ = NewBlock(kReserveBlockBytes);
    if (!reservePage_) reservePage_ = NewBlock(kIndexPageLines * sizeof(Start));
  } catch (const std::bad_alloc&) {
    // Without it the line that says memory ran out may go missing; the lines stay.
  }
}

bool LineStore::NeedsBlock(size_t bytes) const {
  return blocks_.empty() || blocks_.back().capacity - blocks_.back().used < bytes ||
         blocks_.back().used > std::numeric_limits<Start>::max();
}

void LineStore::Add(const LinePieces& line) {
  const int unpacker = line.packed ? UnpackerIndex(line.packed.unpack) : -1;
  const bool leadIsOffset = LeadIsOffset(line);
  const size_t bytes = EncodedBytes(line, unpacker >= 0, leadIsOffset);
  const bool newBlock = NeedsBlock(bytes);
  const bool newPage = NeedsIndexPage();
  // A line longer than a block gets a block of its own size.
  const size_t blockBytes = newBlock ? std::max(kBlockBytes, bytes) : 0;
  const size_t pageBytes = newPage ? kIndexPageLines * sizeof(Start) : 0;
  if (blockBytes + pageBytes > budget_ - std::min(budget_, held_)) throw std::bad_alloc();

  // Everything is allocated before anything changes, so a failure leaves the store as it was.
  BlockBytes block;
  BlockBytes page;
  if (newBlock) block = NewBlock(blockBytes);
  if (newPage) page = NewBlock(kIndexPageLines * sizeof(Start));
  // Both vectors keep a free slot beyond this line's, for the reserve's line.
  if (blocks_.capacity() < blocks_.size() + 2) blocks_.reserve(2 * blocks_.size() + 2);
  if (indexPages_.capacity() < indexPages_.size() + 2)
    indexPages_.reserve(2 * indexPages_.size() + 2);

  if (newBlock) blocks_.push_back({std::move(block), 0, blockBytes, count_});
  if (newPage) indexPages_.push_back(std::move(page));
  held_ += blockBytes + pageBytes;
  Append(line, bytes, unpacker, leadIsOffset);
}

bool LineStore::AddFromReserve(const LinePieces& line) noexcept {
  try {
    Add(line);
    return true;
  } catch (const std::bad_alloc&) {
  }
  // The reserve's line is kept as text: a packed one could need an unpacker's index.
  const bool leadIsOffset = LeadIsOffset(line);
  const size_t bytes = EncodedBytes(line, false, leadIsOffset);
  const bool newBlock = NeedsBlock(bytes);
  const bool newPage = NeedsIndexPage();
  if ((newBlock && (bytes > kReserveBlockBytes || !reserveBlock_)) || (newPage && !reservePage_))
    return false;
  // The vectors' free slots were kept for this: pushing allocates nothing.
  if (newBlock) blocks_.push_back({std::move(reserveBlock_), 0, kReserveBlockBytes, count_});
  if (newPage) indexPages_.push_back(std::move(reservePage_));
  Append(line, bytes, -1, leadIsOffset);
  return true;
}

void LineStore::Append(const LinePieces& line, size_t bytes, int unpacker, bool leadIsOffset) {
  Block& block = blocks_.back();
  IndexPage(indexPages_.size() - 1)[count_ % kIndexPageLines] = static_cast<Start>(block.used);
  char* out = block.bytes.get() + block.used;
  out = WriteNumber(out, HowKept(line, unpacker >= 0, leadIsOffset));
  if (unpacker >= 0) *out++ = static_cast<char>(unpacker);
  if (line.offset) out = WriteNumber(out, *line.offset);
  out = WriteNumber(out, line.spaces);
  if (!leadIsOffset && !line.lead.empty()) out = std::copy(line.lead.begin(), line.lead.end(), out);
  if (unpacker >= 0)
    std::copy(line.packed.bytes, line.packed.bytes + line.packed.count, out);
  else if (!line.text.empty())
    std::copy(line.text.begin(), line.text.end(), out);
  block.used += bytes;
  ++count_;
  // Only a line longer than any so far can have a longer shown part.
  if (line.Length() > longestShown_) longestShown_ = std::max(longestShown_, line.Shown().Length());
}

void LineStore::Clear() {
  blocks_.clear();
  indexPages_.clear();
  count_ = 0;
  longestShown_ = 0;
  held_ = 0;
  MakeReserve();
}

size_t LineStore::BlockOf(size_t index) const {
  const auto after =
      std::upper_bound(blocks_.begin(), blocks_.end(), index,
                       [](size_t line, const Block& block) { return line < block.firstLine; });
  return static_cast<size_t>(after - blocks_.begin()) - 1;
}

LineStore::Header LineStore::HeaderOf(const char* line) const {
  uint64_t howKept = 0;
  Header header;
  const char* in = ReadNumber(line, howKept);
  if ((howKept & kTextPacked) != 0) header.unpack = unpackers_[static_cast<unsigned char>(*in++)];
  if ((howKept & kHasOffset) != 0) {
    uint64_t offset = 0;
    in = ReadNumber(in, offset);
    header.offset = offset;
  }
  header.leadIsOffset = (howKept & kLeadIsOffset) != 0;
  uint64_t spaces = 0;
  in = ReadNumber(in, spaces);
  header.spaces = spaces;
  header.keptLead = {in, static_cast<size_t>(howKept >> kKeptLeadShift)};
  return header;
}

std::optional<uint64_t> LineStore::OffsetOf(size_t index) const {
  return HeaderOf(blocks_[BlockOf(index)].bytes.get() + StartOf(index)).offset;
}

StoredLine LineStore::operator[](size_t index) const {
  const size_t blockIndex = BlockOf(index);
  const Block& block = blocks_[blockIndex];
  const bool nextInBlock = index + 1 < count_ && (blockIndex + 1 == blocks_.size() ||
                                                  index + 1 < blocks_[blockIndex + 1].firstLine);
  const char* const end = block.bytes.get() + (nextInBlock ? StartOf(index + 1) : block.used);
  const Header header = HeaderOf(block.bytes.get() + StartOf(index));
  StoredLine line;
  line.offset = header.offset;
  line.leadSpellsOffset = header.leadIsOffset;
  line.lead =
      header.leadIsOffset
          ? std::string_view(line.spelledLead_, WriteOffsetLead(line.spelledLead_, *header.offset))
          : header.keptLead;
  line.spaces = header.spaces;
  const char* const in = header.keptLead.data() + header.keptLead.size();
  if (header.unpack == nullptr) {
    line.text = {in, static_cast<size_t>(end - in)};
    return line;
  }
  const char* const textEnd = header.unpack(reinterpret_cast<const unsigned char*>(in),
                                            static_cast<size_t>(end - in), line.unpacked_);
  line.text = {line.unpacked_, static_cast<size_t>(textEnd - line.unpacked_)};
  return line;
}

StoredLine& StoredLine::operator=(const StoredLine& other) {
  LinePieces::operator=(other);
  if (other.text.data() == other.unpacked_) {
    std::copy(other.text.begin(), other.text.end(), unpacked_);
    text = {unpacked_, other.text.size()};
  }
  if (other.lead.data() == other.spelledLead_) {
    std::copy(other.lead.begin(), other.lead.end(), spelledLead_);
    lead = {spelledLead_, other.lead.size()};
  }
  return *this;
}

int LineStore::UnpackerIndex(PackedText::Unpack unpack) {
  const auto known = std::find(unpackers_.begin(), unpackers_.end(), unpack);
  if (known != unpackers_.end()) return static_cast<int>(known - unpackers_.begin());
  // A line whose unpacker has no index left to take keeps its text as it is.
  if (unpackers_.size() > std::numeric_limits<unsigned char>::max()) return -1;
  unpackers_.push_back(unpack);
  return static_cast<int>(unpackers_.size() - 1);
}
