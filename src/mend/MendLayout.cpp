// Where every chunk of a mended copy goes: the forms it is split into, the JUNK that keeps its
// stretches of kept chunks on the input's block offsets, its indexes.

#include <algorithm>

#include "decoders/AviRecords.h"
#include "decoders/ChunkIds.h"
#include "mend/CopyLayout.h"
#include "mend/MendStreams.h"

namespace brisquen {

namespace {

// A stretch shorter than this many blocks keeps no offset of its own: the JUNK before it would
// cost up to a block, more than a short stretch shares.
constexpr uint64_t kLeastAlignedBlocks = 16;

// One placing of the copy's chunks, for headers of given sizes: the super indexes are as large
// as `layout` says, which the forms the placing makes may prove too small.
class Placing {
 public:
  Placing(const MendInput& input, const MendPlan& plan)
      : input_(input), tree_(input.tree), plan_(plan), layout_(plan.layout) {}

  void Run() {
    layout_.forms.assign(1, CopyForm{});
    layout_.fillers.clear();
    layout_.filled = 0;
    uint64_t before = kListHeaderSize, after = 0;
    bool pastMovi = false;
    for (const uint32_t node : plan_.formChunks) {
      if (node == plan_.movi)
        pastMovi = true;
      else
        (pastMovi ? after : before) += HeaderChunkSize(tree_, plan_, node);
    }
    headersAfter_ = after;
    OpenForm(0, before);
    for (size_t k = 0; k < plan_.kept.size(); ++k) {
      uint64_t cost = 0;
      uint32_t filler = Place(k, cost);
      if (used_ + cost > input_.formLimit && k > Form().first) {
        CloseForm(k);
        OpenForm(k, at_);
        filler = Place(k, cost);
      }
      Take(k, filler, cost);
    }
    CloseForm(plan_.kept.size());
    layout_.size = at_;
  }

  CopyLayout& Layout() { return layout_; }

 private:
  CopyForm& Form() { return layout_.forms.back(); }
  bool FirstForm() const { return layout_.forms.size() == 1; }

  void OpenForm(size_t k, uint64_t moviAt) {
    if (k > 0) layout_.forms.emplace_back();
    CopyForm& form = Form();
    form.first = static_cast<uint32_t>(k);
    form.streams.assign(plan_.superIndexes.size(), {});
    form.moviBody = kListTypeSize;
    if (FirstForm()) {
      formAt_ = 0;
      form.movi = moviAt;
      used_ = moviAt + kListHeaderSize + kChunkHeaderSize + headersAfter_;  // idx1's header too
    } else {
      formAt_ = moviAt;
      form.movi = moviAt + kListHeaderSize;
      used_ = kListHeaderSize + kListHeaderSize;
    }
    at_ = form.movi + kListHeaderSize;
  }

  // The JUNK before kept chunk `k` at the place the copy has come to, and what the chunk costs
  // its form with it: the chunk, the JUNK, its index entries and a new standard index's header.
  uint32_t Place(size_t k, uint64_t& cost) {
    const uint32_t index = plan_.kept[k];
    const ChunkNode& node = tree_[index];
    const uint32_t filler = FillerFor(k);
    cost = filler + kChunkHeaderSize + PaddedSize(KeptSize(plan_, node, index));
    if (const int s = IndexedStreamOf(plan_, node.id); s >= 0 && layout_.openDml) {
      cost += kStandardIndexEntrySize;
      if (Form().streams[static_cast<size_t>(s)].count == 0)
        cost += kChunkHeaderSize + kIndexHeaderSize;
    }
    if (FirstForm() && InIdx1(node.id)) cost += kIdx1EntrySize;
    return filler;
  }

  void Take(size_t k, uint32_t filler, uint64_t cost) {
    const uint32_t index = plan_.kept[k];
    const ChunkNode& node = tree_[index];
    const uint32_t size = KeptSize(plan_, node, index);
    CopyForm& form = Form();
    if (filler > 0) {
      layout_.fillers.push_back({static_cast<uint32_t>(k), filler});
      layout_.filled += filler;
    }
    const uint64_t bytes = filler + kChunkHeaderSize + PaddedSize(size);
    at_ += bytes;
    form.moviBody += bytes;
    used_ += cost;
    form.idx1Entries += InIdx1(node.id) ? 1 : 0;
    if (const int s = IndexedStreamOf(plan_, node.id); s >= 0) {
      CopyStreamPart& part = form.streams[static_cast<size_t>(s)];
      if (part.count++ == 0) part.chunkId = node.id;
      part.bytes += size;
    }
  }

  // The standard indexes end the form's movi; the first form goes on with idx1 and the header
  // chunks after movi.
  void CloseForm(size_t end) {
    CopyForm& form = Form();
    form.end = static_cast<uint32_t>(end);
    for (CopyStreamPart& part : form.streams) {
      if (part.count == 0 || !layout_.openDml) continue;
      part.indexAt = at_;
      at_ += StandardIndexSize(part);
      form.moviBody += StandardIndexSize(part);
    }
    if (FirstForm()) at_ += kChunkHeaderSize + form.idx1Entries * kIdx1EntrySize + headersAfter_;
    form.body = at_ - formAt_ - kChunkHeaderSize;
  }

  // A chunk that does not lie where the input has it, modulo the block, begins a stretch: when
  // the stretch is long, a JUNK before it moves it there. The JUNK is at least a chunk header.
  uint32_t FillerFor(size_t k) {
    const uint64_t block = input_.blockSize;
    if (block < kChunkHeaderSize || k < stretchEnd_) return 0;
    const uint64_t in = tree_[plan_.kept[k]].offset;
    uint64_t gap = (in % block + block - at_ % block) % block;
    // A chunk at an odd offset cannot be reached by a chunk, which takes an even number of bytes.
    if (gap == 0 || gap % 2 != 0) return 0;
    if (gap < kChunkHeaderSize) gap += block;
    size_t end = k;
    uint64_t stretch = 0, next = in;
    for (; end < plan_.kept.size() && stretch < kLeastAlignedBlocks * block; ++end) {
      const uint32_t index = plan_.kept[end];
      const ChunkNode& node = tree_[index];
      if (node.offset != next) break;
      const uint64_t bytes = kChunkHeaderSize + PaddedSize(KeptSize(plan_, node, index));
      stretch += bytes;
      next += bytes;
    }
    if (stretch >= kLeastAlignedBlocks * block) return static_cast<uint32_t>(gap);
    stretchEnd_ = end;
    return 0;
  }

  const MendInput& input_;
  const ChunkTree& tree_;
  const MendPlan& plan_;
  CopyLayout layout_;
  uint64_t headersAfter_ = 0;
  uint64_t formAt_ = 0;  // where the form being placed begins
  uint64_t at_ = 0;      // where the next chunk goes
  uint64_t used_ = 0;    // what the form being placed takes so far, its indexes included
  size_t stretchEnd_ = 0;
};

}  // namespace

bool Omitted(const MendPlan& plan, uint32_t node) {
  return std::binary_search(plan.omitted.begin(), plan.omitted.end(), node);
}

const ResizedChunk* ResizedOf(const MendPlan& plan, uint32_t node) {
  const auto at = std::lower_bound(
      plan.resized.begin(), plan.resized.end(), node,
      [](const ResizedChunk& resized, uint32_t index) { return resized.node < index; });
  return at != plan.resized.end() && at->node == node ? &*at : nullptr;
}

int IndexedStreamOf(const MendPlan& plan, uint32_t id) {
  if (IdChar(id, 2) == 'p' && IdChar(id, 3) == 'c') return -1;
  const int stream = StreamOfDataChunk(id);
  return stream >= 0 && static_cast<size_t>(stream) < plan.superIndexes.size() ? stream : -1;
}

bool InIdx1(uint32_t id) {
  return StreamOfDataChunk(id) >= 0;
}

uint64_t StandardIndexSize(const CopyStreamPart& part) {
  return kChunkHeaderSize + kIndexHeaderSize + part.count * kStandardIndexEntrySize;
}

uint64_t SuperIndexChunkBody(const ChunkTree& tree, const MendPlan& plan, size_t stream,
                             uint32_t room) {
  const uint64_t need = plan.layout.superIndexNeeds[stream];
  return room == kNoNode ? need : std::max(need, PaddedSize(tree[room].size));
}

int SuperIndexIn(const MendPlan& plan, uint32_t node) {
  if (!plan.layout.openDml) return -1;
  for (size_t s = 0; s < plan.superIndexes.size(); ++s)
    if (plan.superIndexes[s].node == node) return static_cast<int>(s);
  return -1;
}

int SuperIndexAfter(const MendPlan& plan, uint32_t node) {
  if (!plan.layout.openDml) return -1;
  for (size_t s = 0; s < plan.superIndexes.size(); ++s)
    if (plan.superIndexes[s].node == kNoNode && plan.superIndexes[s].after == node)
      return static_cast<int>(s);
  return -1;
}

uint32_t RestoredRun(const MendPlan& plan, uint32_t node) {
  for (const RestoredList& list : plan.restoredLists)
    if (list.first == node) return list.count;
  return 0;
}

uint64_t HeaderChunkSize(const ChunkTree& tree, const MendPlan& plan, uint32_t index) {
  const ChunkNode& node = tree[index];
  uint64_t size = 0;
  // A chunk left out still has a super index added after it.
  if (Omitted(plan, index)) {
  } else if (const ResizedChunk* resized = ResizedOf(plan, index)) {
    size = kChunkHeaderSize + PaddedSize(resized->size);
  } else if (const int room = SuperIndexIn(plan, index); room >= 0) {
    size = kChunkHeaderSize + SuperIndexChunkBody(tree, plan, static_cast<size_t>(room), index);
  } else if (!node.IsList()) {
    size = kChunkHeaderSize + PaddedSize(node.size);
  } else {
    size = kListHeaderSize;
    for (uint32_t row = 0; row < tree.ChildCount(index); ++row) {
      const uint32_t child = tree.ChildAt(index, row);
      size +=
          HeaderChunkSize(tree, plan, child) + (RestoredRun(plan, child) > 0 ? kListHeaderSize : 0);
    }
  }
  if (const int added = SuperIndexAfter(plan, index); added >= 0)
    size += kChunkHeaderSize + SuperIndexChunkBody(tree, plan, static_cast<size_t>(added), kNoNode);
  return size;
}

void LayOutCopy(const MendInput& input, MendPlan& plan) {
  // The first placing has headers without super indexes. Where it makes several forms, the
  // headers gain super indexes of an entry a form for each stream it holds, and the chunks are
  // placed again; an entry found missing grows them once more. The headers only grow, so this
  // ends, mostly at the second placing.
  plan.layout = CopyLayout{};
  plan.layout.superIndexNeeds.assign(plan.superIndexes.size(), kIndexHeaderSize);
  for (;;) {
    Placing placing(input, plan);
    placing.Run();
    CopyLayout& placed = placing.Layout();
    bool grown = false;
    if (placed.forms.size() > 1 && !placed.openDml) {
      placed.openDml = true;
      grown = true;
    }
    for (size_t s = 0; placed.openDml && s < placed.superIndexNeeds.size(); ++s) {
      uint64_t entries = 0;
      for (const CopyForm& form : placed.forms) entries += form.streams[s].count > 0 ? 1 : 0;
      const uint64_t need = kIndexHeaderSize + entries * kSuperIndexEntrySize;
      if (need > placed.superIndexNeeds[s]) {
        placed.superIndexNeeds[s] = need;
        grown = true;
      }
    }
    plan.layout = std::move(placed);
    if (!grown) return;
  }
}

}  // namespace brisquen
