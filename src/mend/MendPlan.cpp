#include "mend/MendPlan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>

#include "checks/CheckRules.h"
#include "decoders/ChunkIds.h"
#include "frames/CodecLibrary.h"
#include "mend/MendOldIndex.h"
#include "mend/MendStreamHeaders.h"
#include "mend/MendStreams.h"
#include "tree/ChunkBodies.h"
#include "tree/ListTypes.h"
#include "tree/MoviList.h"
#include "tree/StreamIds.h"
#include "tree/WriterHabits.h"

namespace brisquen {

namespace {

// The first bytes of a frame read to find its kind, and the most read when they do not tell.
constexpr size_t kFirstFrameBytes = 4096;
constexpr size_t kMostFrameBytes = 256 * 1024;
constexpr size_t kZeroCheckBlock = 64 * 1024;
// The deepest list the copy holds. Writers nest their headers four lists deep and a 'rec ' list
// one inside movi; the copy is planned and written by walking its lists, so that a list nested
// thousands deep would take the walk's stack with it.
constexpr uint32_t kDeepestList = 32;

// clang-format off
constexpr std::string_view kActionNames[] = {
  "dropped", "left-out", "corrected", "rebuilt", "replaced", "guessed",
};
// clang-format on

bool IsVideoType(uint32_t type) {
  return StreamFormatOf(type) == BodyKind::VideoFormat;
}

class Planner {
 public:
  Planner(const MendInput& input, uint32_t form)
      : input_(input), tree_(input.tree), shortEnds_(input.tree, input.file.Size()) {
    plan_.form = form;
  }

  MendPlan Run() {
    if (!FindHeaders()) return std::move(plan_);
    FindExtensions();
    FindBound();
    ChooseFormChunks();
    const MendOldIndex oldIndex(input_, plan_);
    oldIndex_ = &oldIndex;
    if (!oldIndex.Empty() && !oldIndex.NamesKeyFrames()) {
      Say(tree_[plan_.movi].offset, MendActionKind::Rebuilt,
          "the old index flags no frame as a key frame: the copy's flags are the codec's");
    }
    WalkMovi(plan_.movi);
    LeaveOutAroundChunks(plan_.form);
    for (const uint32_t extension : plan_.extensions) {
      const uint32_t movi = FirstMoviOf(tree_, extension);
      if (movi != kNoNode) WalkMovi(movi);
      LeaveOutAroundChunks(extension);
    }
    oldIndex_ = nullptr;
    LeaveOutAfterForm();
    if (!plan_.whyNot.empty()) return std::move(plan_);
    LayOutCopy(input_, plan_);
    SaySuperIndexes();
    if (input_.Stopped()) {
      CannotMend("stopped");
      return std::move(plan_);
    }
    // A copy without a frame plays nothing, and players refuse it.
    if (plan_.dataChunksKept == 0) {
      CannotMend("no whole frame is left to keep");
      return std::move(plan_);
    }
    if (plan_.layout.openDml && !RenamedListsIndexable()) return std::move(plan_);
    FlagAKeyFrameOfEveryVideoStream();
    SayGuesses();
    FindCopiedDmlh();
    CorrectCounts(input_, headers_, plan_);
    std::stable_sort(plan_.actions.begin(), plan_.actions.end(),
                     [](const MendAction& a, const MendAction& b) { return a.offset < b.offset; });
    plan_.verdict = MendPlan::Verdict::Mend;
    return std::move(plan_);
  }

 private:
  void CannotMend(std::string why) {
    plan_.verdict = MendPlan::Verdict::CannotMend;
    plan_.whyNot = std::move(why);
  }

  void Say(uint64_t offset, MendActionKind kind, std::string message) {
    plan_.actions.push_back({offset, kind, std::move(message)});
  }

  uint32_t FirstChild(uint32_t list, uint32_t type) const {
    for (uint32_t row = 0; row < tree_.ChildCount(list); ++row) {
      const uint32_t child = tree_.ChildAt(list, row);
      if (IsListOfType(tree_, child, type)) return child;
    }
    return kNoNode;
  }

  // A LIST 'movi' whose size passes its form was read as a chunk of that size, and its chunks
  // as the form's that follow it: they are its chunks up to the first that a movi does not
  // hold.
  uint32_t MoviPastItsForm(uint32_t form) {
    for (uint32_t row = 0; row < tree_.ChildCount(form); ++row) {
      const uint32_t child = tree_.ChildAt(form, row);
      const ChunkNode& node = tree_[child];
      unsigned char head[kListHeaderSize];
      if (node.id != kListId || node.IsList() || !node.badSize ||
          !input_.file.ReadAt(node.offset, head, sizeof head) || ListTypeAt(head) != kMoviType)
        continue;
      uint32_t end = row + 1;
      for (; end < tree_.ChildCount(form); ++end) {
        const ChunkNode& held = tree_[tree_.ChildAt(form, end)];
        const bool movable = held.IsList() ? IsListOfType(tree_, tree_.ChildAt(form, end), kRecType)
                                           : held.id == kJunkId || StreamOfDataChunk(held.id) >= 0;
        if (!movable || held.offset >= node.End()) break;
      }
      looseMoviEnd_ = end;
      Say(node.offset, MendActionKind::Corrected,
          "LIST 'movi' of " + CountedNoun(node.size, "byte", "bytes") +
              " passes the end of its form: it holds the " +
              CountedNoun(end - row - 1, "chunk", "chunks") +
              " after it, and is written with the size of what the copy holds");
      return child;
    }
    return kNoNode;
  }

  bool Loose(uint32_t movi) const { return movi == plan_.movi && looseMoviEnd_ != 0; }

  // Where a chunk ends: a list whose size was never filled in ends where its holder does.
  uint64_t EndOf(uint32_t node) const {
    return tree_[node].IsList() ? ListEnd(tree_, shortEnds_, node, input_.file.Size())
                                : tree_[node].End();
  }
  bool Whole(uint32_t node) const { return EndOf(node) <= input_.file.Size(); }

  // Where the bytes a chunk took end: a chunk whose size cannot be right ends where the
  // reading found the next chunk of its list, or with the list.
  uint64_t ExtentEnd(uint32_t list, uint32_t row) const {
    return ExtentEnd(list, tree_.Children(list), row);
  }
  // The same in a walk through the list's chunks, `children`.
  uint64_t ExtentEnd(uint32_t list, std::span<const uint32_t> children, uint32_t row) const {
    const uint32_t index = children[row];
    const ChunkNode& node = tree_[index];
    // The frame being written when the recording stopped holds what follows it.
    if (node.unfilled && !node.IsList()) return std::min(EndOf(list), bound_);
    if (!node.badSize) return node.IsList() ? EndOf(index) + (node.size & 1u) : node.PaddedEnd();
    if (row + 1 < children.size()) return tree_[children[row + 1]].offset;
    return std::min(ListEnd(tree_, shortEnds_, list, input_.file.Size()), bound_);
  }

  // Where the bytes of the form and its extensions end at the latest: at the next chunk of the
  // top level, which begins inside the form when a file cut short was joined to another.
  void FindBound() {
    bound_ = input_.file.Size();
    const uint32_t last = plan_.extensions.empty() ? plan_.form : plan_.extensions.back();
    if (tree_[last].row + 1 < tree_.ChildCount(kNoNode))
      bound_ = std::min(bound_, tree_[tree_.ChildAt(kNoNode, tree_[last].row + 1)].offset);
  }

  bool FindHeaders() {
    MendHeaders& headers = headers_;
    headers.hdrl = FirstChild(plan_.form, kHdrlType);
    if (headers.hdrl != kNoNode && Whole(headers.hdrl)) {
      for (uint32_t row = 0; row < tree_.ChildCount(headers.hdrl); ++row) {
        const uint32_t child = tree_.ChildAt(headers.hdrl, row);
        if (tree_[child].body == BodyKind::MainHeader && headers.avih == kNoNode)
          headers.avih = child;
        if (IsListOfType(tree_, child, kOdmlType)) FindDmlh(child);
      }
    }
    if (headers.avih == kNoNode) {
      CannotMend("hdrl is lost: no stream header describes the frames");
      return false;
    }
    headers.streams = FindStreams(input_, headers.hdrl);
    for (const MendStream& stream : headers.streams) {
      if (stream.indx != kNoNode) superIndexes_.push_back(stream.indx);
      if (stream.list == StreamList::Whole) streamLists_.push_back(stream.holder);
    }
    std::sort(superIndexes_.begin(), superIndexes_.end());
    std::sort(streamLists_.begin(), streamLists_.end());
    for (size_t s = 0; s < headers.streams.size(); ++s) {
      const MendStream& stream = headers.streams[s];
      if (stream.list == StreamList::Whole) continue;
      plan_.restoredLists.push_back(
          {stream.holder, stream.list == StreamList::Bare ? stream.bareChunks : 0});
      Say(tree_[stream.holder].offset, MendActionKind::Corrected,
          RestoredListMessage(tree_, stream, s));
    }
    // Some writers put the OpenDML list after hdrl.
    if (headers.dmlh == kNoNode) {
      const uint32_t odml = FirstChild(plan_.form, kOdmlType);
      if (odml != kNoNode && Whole(odml)) FindDmlh(odml);
    }
    plan_.movi = FirstMoviOf(tree_, plan_.form);
    if (plan_.movi == kNoNode) plan_.movi = MoviPastItsForm(plan_.form);
    if (plan_.movi == kNoNode) {
      CannotMend("the form holds no 'movi' list: there are no frames to keep");
      return false;
    }
    SayRestoredList(plan_.form);
    SayRestoredList(plan_.movi);
    return true;
  }

  // The copy writes every list's size and the movi's type anew; where the input's were never
  // filled in or damaged, the user is told that they were.
  void SayRestoredList(uint32_t list) {
    const ChunkNode& node = tree_[list];
    if (IsUnfilled(node)) {
      Say(node.offset, MendActionKind::Corrected,
          ChunkLabel(node) + " size " + (node.size == 0 ? "0" : HexOffset(node.size)) +
              " is written as the size of what the copy holds: the recording was never finished");
    }
    if (list == plan_.form && node.type != kAviForm) {
      Say(node.offset, MendActionKind::Corrected,
          ChunkLabel(node) + " is written as RIFF 'AVI ': it holds the file's hdrl");
    }
    if (list == plan_.movi && node.type != kMoviType && !Loose(list)) {
      Say(node.offset, MendActionKind::Corrected,
          ChunkLabel(node) + " is written as LIST 'movi': the chunks it holds are frames");
    }
  }

  // The OpenDML header that a reading of the copy counts frames by: the first the copy holds,
  // wherever a writer or damage put it, when there is none in an odml list beside hdrl's.
  void FindCopiedDmlh() {
    if (headers_.dmlh != kNoNode) return;
    for (const uint32_t chunk : plan_.formChunks) {
      if (chunk == plan_.movi) continue;
      for (uint32_t i = chunk;
           i < tree_.Size() && (i == chunk || tree_[i].depth > tree_[chunk].depth); ++i) {
        if (std::binary_search(plan_.omitted.begin(), plan_.omitted.end(), i)) {
          // Nothing inside a chunk left out is copied.
          const uint32_t depth = tree_[i].depth;
          while (i + 1 < tree_.Size() && tree_[i + 1].depth > depth) ++i;
          continue;
        }
        if (tree_[i].body != BodyKind::OdmlHeader) continue;
        headers_.dmlh = i;
        return;
      }
    }
  }

  void FindDmlh(uint32_t odml) {
    for (uint32_t row = 0; row < tree_.ChildCount(odml); ++row) {
      const uint32_t child = tree_.ChildAt(odml, row);
      if (tree_[child].body == BodyKind::OdmlHeader && headers_.dmlh == kNoNode)
        headers_.dmlh = child;
    }
  }

  void FindExtensions() {
    for (uint32_t row = tree_[plan_.form].row + 1; row < tree_.ChildCount(kNoNode); ++row) {
      const uint32_t index = tree_.ChildAt(kNoNode, row);
      if (IsForm(index)) return;
      if (tree_[index].id == kRiffId && tree_[index].IsList() && tree_[index].type == kAvixForm)
        plan_.extensions.push_back(index);
    }
  }

  // The super index of a stream goes inside its list, which a renamed JUNK's copy keeps byte
  // for byte.
  bool RenamedListsIndexable() {
    for (size_t s = 0; s < headers_.streams.size(); ++s) {
      if (headers_.streams[s].list != StreamList::Renamed) continue;
      CannotMend("the list of stream " + std::to_string(s) +
                 " was renamed JUNK, and a copy of several RIFF forms has no room for its index");
      return false;
    }
    return true;
  }

  void SaySuperIndexes() {
    const bool openDml = plan_.layout.openDml;
    for (size_t s = 0; s < headers_.streams.size(); ++s) {
      const uint32_t indx = headers_.streams[s].indx;
      if (openDml) {
        const SuperIndexRoom& room = plan_.superIndexes[s];
        const uint32_t at = room.node != kNoNode ? room.node : room.after;
        Say(at != kNoNode ? tree_[at].offset : tree_[plan_.form].offset, MendActionKind::Rebuilt,
            "indx of stream " + std::to_string(s) + " is written anew for the copy's " +
                std::to_string(plan_.layout.forms.size()) +
                " RIFF forms, with a standard index in each");
      } else if (indx != kNoNode) {
        plan_.blanked.push_back(indx);
        Say(tree_[indx].offset, MendActionKind::Replaced,
            "indx of stream " + std::to_string(s) +
                " becomes JUNK of the same size: the copy of one form is indexed by idx1");
      }
    }
  }

  // The chunks of the form that the copy holds: all whole ones but the old indexes, which
  // are written anew.
  void ChooseFormChunks() {
    for (uint32_t row = 0; row < tree_.ChildCount(plan_.form); ++row) {
      const uint32_t child = tree_.ChildAt(plan_.form, row);
      const ChunkNode& node = tree_[child];
      if (child == plan_.movi) {
        plan_.formChunks.push_back(child);
        if (Loose(child)) row = looseMoviEnd_ - 1;
      } else if (node.badSize && child == headers_.hdrl) {
        Say(node.offset, MendActionKind::Corrected,
            "LIST 'hdrl' size " + std::to_string(node.size) +
                " is written as the size of the headers it holds: its size reached into movi");
        plan_.formChunks.push_back(child);
      } else if (node.badSize && !HeaderRecordOf(node)) {
        DropBadSize(child, ExtentEnd(plan_.form, row));
      } else if (node.id == kIdx1Id) {
        Say(node.offset, MendActionKind::Rebuilt,
            "idx1 is written anew from the chunks the copy holds");
        indexSaid_ = true;
      } else if (!node.badSize && !Whole(child)) {
        DropCut(child);
      } else if (HoldsFrames(child)) {
        Say(node.offset, MendActionKind::Dropped,
            "a second " + ChunkLabel(node) + " of " + CountedNoun(node.size, "byte", "bytes") +
                " in the form is not copied");
        ++plan_.chunksDropped;
        plan_.bytesLeftOut += node.PaddedEnd() - node.offset;
      } else {
        plan_.formChunks.push_back(child);
      }
    }
    CheckHeaderSizes(plan_.form);
    if (!indexSaid_) {
      Say(tree_[plan_.movi].offset, MendActionKind::Rebuilt,
          "idx1 is written after 'movi' from the chunks the copy holds");
    }
    for (const MendStream& stream : headers_.streams)
      plan_.superIndexes.push_back({stream.indx != kNoNode ? stream.indx : stream.junk,
                                    stream.strf != kNoNode ? stream.strf : stream.strh,
                                    IsVideoType(stream.type) ? 0 : stream.sampleSize});
  }

  // The chunks of a header list whose size cannot be right are not copied as they are: that
  // size would make the copy hold what the input does not, or a record lack its fields.
  void CheckHeaderSizes(uint32_t list) {
    for (uint32_t row = 0; row < tree_.ChildCount(list); ++row) {
      const uint32_t child = tree_.ChildAt(list, row);
      const ChunkNode& node = tree_[child];
      // Of the form's own chunks, those it copies as headers.
      if (list == plan_.form &&
          (child == plan_.movi ||
           !std::binary_search(plan_.formChunks.begin(), plan_.formChunks.end(), child)))
        continue;
      const RecordLayout* const record = HeaderRecordOf(node);
      const size_t shortest = record != nullptr ? record->shortest : 0;
      // A LIST too short for its type holds nothing.
      const bool typeless = (node.id == kListId || node.id == kRiffId) && !node.IsList();
      // A header before movi ends before it: the bytes past that are the frames', which the
      // copy holds once.
      const uint64_t moviAt = plan_.movi != kNoNode ? tree_[plan_.movi].offset : 0;
      const bool intoMovi = node.offset < moviAt && node.PaddedEnd() > moviAt;
      const uint64_t end =
          std::min({ExtentEnd(list, row), input_.file.Size(), intoMovi ? moviAt : UINT64_MAX});
      // A reading of the copy takes the first main header it meets for the file's: another
      // one, written as a whole record, would stand in for the one whose counts the copy makes
      // true.
      if (node.body == BodyKind::MainHeader && child != headers_.avih) {
        plan_.omitted.push_back(child);
        plan_.bytesLeftOut += end - node.offset;
        Say(node.offset, MendActionKind::Dropped,
            "another avih in " + ChunkLabel(tree_[list]) +
                " is not copied: the copy's main header is the one at " +
                HexOffset(tree_[headers_.avih].offset));
        continue;
      }
      if (IsOldIndex(child)) {
        plan_.omitted.push_back(child);
        plan_.bytesLeftOut += end - node.offset;
        Say(node.offset, MendActionKind::Replaced,
            "the old index " + ChunkLabel(node) + " in " + ChunkLabel(tree_[list]) +
                " is not copied: the copy's indexes are written anew");
        continue;
      }
      // Frames among the headers are no headers: a copy of them would be a second movi, whose
      // chunks the copy's indexes do not name.
      const bool aForm =
          list == plan_.form || std::find(plan_.extensions.begin(), plan_.extensions.end(), list) !=
                                    plan_.extensions.end();
      if (!aForm && HoldsFrames(child)) {
        plan_.omitted.push_back(child);
        ++plan_.chunksDropped;
        plan_.bytesLeftOut += end - node.offset;
        Say(node.offset, MendActionKind::Dropped,
            ChunkLabel(node) + " in " + ChunkLabel(tree_[list]) +
                " holds frames among the headers and is not copied");
        continue;
      }
      if (node.IsList() && node.depth > kDeepestList) {
        plan_.omitted.push_back(child);
        ++plan_.chunksDropped;
        plan_.bytesLeftOut += end - node.offset;
        Say(node.offset, MendActionKind::Dropped,
            ChunkLabel(node) + " lies inside " + std::to_string(node.depth) +
                " lists, deeper than any header, and is not copied");
        continue;
      }
      // An hdrl whose size reaches into movi is written with the size of what it holds; so is
      // a stream's list whose size cannot be right, as the stream's chunks need its headers.
      const bool hdrlIntoMovi = child == headers_.hdrl && node.IsList();
      const bool streamList = node.IsList() && node.badSize &&
                              std::binary_search(streamLists_.begin(), streamLists_.end(), child);
      if (streamList) {
        Say(node.offset, MendActionKind::Corrected,
            ChunkLabel(node) + " size " + std::to_string(node.size) +
                " is written as the size of the headers it holds");
      }
      if (hdrlIntoMovi || streamList ||
          (!node.badSize && !intoMovi && !typeless && Whole(child) && node.size >= shortest)) {
        if (ListTypeDamaged(tree_, child)) {
          Say(node.offset, MendActionKind::Corrected,
              ChunkLabel(node) + " is written as LIST " + IdLabel(ListTypeOf(tree_, child)) + ": " +
                  ListTypeEvidence(ListTypeOf(tree_, child)));
        }
        if (node.IsList()) CheckHeaderSizes(child);
        continue;
      }
      const uint64_t room = end > node.BodyStart() ? end - node.BodyStart() : 0;
      const std::string what = ChunkLabel(node) + " of " + CountedNoun(node.size, "byte", "bytes");
      if (record != nullptr) {
        const auto kept =
            static_cast<uint32_t>(std::min<uint64_t>({room, node.size, record->size}));
        const auto size = static_cast<uint32_t>(std::max<uint64_t>(kept, shortest));
        plan_.resized.push_back({child, size, kept});
        Say(node.offset, MendActionKind::Corrected,
            what + " is written as its record of " + std::to_string(size) + " bytes" +
                (kept < size ? ", from the " + CountedNoun(kept, "byte", "bytes") +
                                   " the file holds and zeros for the fields it lacks"
                             : ""));
      } else if (node.id == kJunkId && !node.IsList()) {
        const auto size = static_cast<uint32_t>(room);
        plan_.resized.push_back({child, size, size});
        Say(node.offset, MendActionKind::Corrected,
            what + " passes its list and is written with the size " + std::to_string(size) +
                ", which fits it");
      } else {
        plan_.omitted.push_back(child);
        Say(node.offset, MendActionKind::Dropped,
            what + " has a size that cannot be right and is not copied");
        ++plan_.chunksDropped;
        plan_.bytesLeftOut += end - node.offset;
      }
    }
  }

  // A list of frames: a movi, by its type or by what it holds. A RIFF of that type inside a
  // form is one too, which a copy of it as a header would make a second movi; and so is a list
  // of a type of its own in a RIFF whose first chunk the copy leaves out (an old index), as
  // the reading of the copy would take it by the data chunk that comes first there.
  bool HoldsFrames(uint32_t index) const {
    const ChunkNode& node = tree_[index];
    if (IsMoviList(tree_, index) || (node.IsList() && node.type == kMoviType)) return true;
    if (!node.IsList() || node.id != kListId || !MayHoldPrivateBytes(node.type) ||
        node.parent == kNoNode || tree_[node.parent].id != kRiffId)
      return false;
    const std::span<const uint32_t> children = tree_.Children(index);
    return std::any_of(children.begin(), children.end(), [&](uint32_t child) {
      return StreamOfDataChunk(tree_[child].id) >= 0 || IsStandardIndexId(tree_[child].id);
    });
  }

  // The record of a header chunk that the copy writes at its full size where its size cannot
  // be right: a stream header dropped would change how the formats after it read. An old
  // index is written anew, never rebuilt from what is left of it.
  const RecordLayout* HeaderRecordOf(const ChunkNode& node) const {
    if (node.IsList() || node.body == BodyKind::OdmlIndex) return nullptr;
    ChunkBodies bodies(input_.file);
    return bodies.RecordOf(node);
  }

  // An index among the headers that is not a stream's super index: what it points at moves.
  bool IsOldIndex(uint32_t index) const {
    const ChunkNode& node = tree_[index];
    if (node.IsList()) return false;
    if (node.id != kIdx1Id && node.body != BodyKind::OdmlIndex && !IsStandardIndexId(node.id))
      return false;
    return !std::binary_search(superIndexes_.begin(), superIndexes_.end(), index);
  }

  void DropCut(uint32_t index) {
    const ChunkNode& node = tree_[index];
    Say(node.offset, MendActionKind::Dropped,
        ChunkLabel(node) + " of " + CountedNoun(node.size, "byte", "bytes") +
            " is cut short by the end of the file");
    ++plan_.chunksDropped;
    plan_.bytesLeftOut += input_.file.Size() - node.offset;
  }

  void Drop(uint32_t index, const std::string& why) {
    const ChunkNode& node = tree_[index];
    Say(node.offset, MendActionKind::Dropped,
        ChunkLabel(node) + " of " + CountedNoun(node.size, "byte", "bytes") + " " + why);
    ++plan_.chunksDropped;
    plan_.bytesLeftOut += node.PaddedEnd() - node.offset;
  }

  // A chunk whose size cannot be right: its end is unknown, so no copy of it can be whole,
  // unless the old index gives it a length that ends where the next chunk begins. The copy
  // then writes that length in its header; otherwise the chunk is dropped and the old index's
  // word is said for the user to judge.
  void DropBadSize(uint32_t index, uint64_t extentEnd) {
    const ChunkNode& node = tree_[index];
    std::string message = ChunkLabel(node) + " of " + CountedNoun(node.size, "byte", "bytes") +
                          " has a size that cannot be right";
    if (oldIndex_ != nullptr) {
      if (const std::optional<MendOldIndex::Entry> old = oldIndex_->At(node.offset)) {
        const uint64_t end = node.BodyStart() + old->size + (old->size & 1u);
        // The old index knows the chunk: it is whole with that length, and kept with it, where
        // one bit of its size was flipped. A size that other bytes took the place of tells of
        // more damage than its header, which the body may share.
        if (end == extentEnd && StreamOfDataChunk(node.id) >= 0 &&
            std::popcount(node.size ^ old->size) == 1) {
          const size_t resized = plan_.resizedData.size();
          plan_.resizedData.push_back({index, old->size, old->size});
          const size_t kept = plan_.kept.size();
          KeepOrDrop(index);
          if (plan_.kept.size() > kept) {
            SaySizeFromOldIndex(node, old->size);
            return;
          }
          plan_.resizedData.resize(resized);
          return;
        }
        message += "; the old index gives it " + CountedNoun(old->size, "byte", "bytes") +
                   (end == extentEnd ? ", which would end where the next chunk begins, but more "
                                       "than a bit of its size is damaged"
                                     : ", which do not end where the next chunk begins either");
      }
    }
    Say(node.offset, MendActionKind::Dropped, message);
    ++plan_.chunksDropped;
    plan_.bytesLeftOut += extentEnd - node.offset;
  }

  void SaySizeFromOldIndex(const ChunkNode& node, uint32_t size) {
    const bool last = tree_.ChildAt(node.parent, node.row + 1) == kNoNode;
    Say(node.offset, MendActionKind::Corrected,
        ChunkLabel(node) + " size " + std::to_string(node.size) + " is written as " +
            std::to_string(size) + ": the old index gives it that length, which ends where " +
            (last ? "its list ends" : "the next chunk begins"));
  }

  // A data chunk whose size differs in one bit from the old index's length and does not end
  // at `next`, where the next chunk or its list begins: one bit smaller, it ends inside its
  // body, where the walk found no chunk; one bit larger, it passes the end of its list. Where
  // the old index's length ends at `next`, the chunk is whole with it, and kept with it. Its
  // extent's end in the walk, or 0 where the old index does not tell.
  uint64_t KeepWithOldLength(uint32_t index, uint64_t extentEnd, uint64_t next) {
    const ChunkNode& node = tree_[index];
    const std::optional<MendOldIndex::Entry> old =
        next != extentEnd && StreamOfDataChunk(node.id) >= 0 ? oldIndex_->At(node.offset)
                                                             : std::nullopt;
    if (!old || std::popcount(old->size ^ node.size) != 1) return 0;
    const uint64_t end = node.BodyStart() + old->size;
    // The last chunk of a list may lack its pad byte.
    if (end + (old->size & 1u) != next && end != next) return 0;
    const size_t resized = plan_.resizedData.size();
    plan_.resizedData.push_back({index, old->size, old->size});
    const size_t kept = plan_.kept.size();
    KeepOrDrop(index);
    if (plan_.kept.size() == kept) {
      plan_.resizedData.resize(resized);
      return extentEnd;
    }
    SaySizeFromOldIndex(node, old->size);
    return next;
  }

  // Bytes between chunks that the copy leaves out.
  void LeaveOut(uint64_t from, uint64_t to) {
    if (to <= from) return;
    plan_.bytesLeftOut += to - from;
    const uint64_t count = to - from;
    Say(from, MendActionKind::LeftOut,
        AllZeros(from, to)
            ? "a run of " + CountedNoun(count, "zero byte", "zero bytes") + " is not copied"
            : CountedNoun(count, "byte", "bytes") + " that form no chunk are not copied");
  }

  bool AllZeros(uint64_t from, uint64_t to) {
    std::vector<unsigned char> block(
        static_cast<size_t>(std::min<uint64_t>(kZeroCheckBlock, to - from)));
    for (uint64_t at = from; at < to;) {
      // A hole is zeros without a read.
      if (const uint64_t zerosEnd = input_.file.ZerosEnd(at); zerosEnd > at) {
        at = std::min(zerosEnd, to);
        continue;
      }
      const auto length = static_cast<size_t>(std::min<uint64_t>(block.size(), to - at));
      if (input_.Stopped() || !input_.file.ReadAt(at, block.data(), length)) return false;
      if (std::any_of(block.begin(), block.begin() + static_cast<ptrdiff_t>(length),
                      [](unsigned char byte) { return byte != 0; }))
        return false;
      at += length;
    }
    return true;
  }

  // The bytes of a list (or of the file, for kNoNode) between and after its chunks.
  void LeaveOutAroundChunks(uint32_t list) {
    const uint64_t fileSize = input_.file.Size();
    uint64_t expected = tree_[list].offset + kListHeaderSize;
    for (uint32_t row = 0; row < tree_.ChildCount(list); ++row) {
      const ChunkNode& node = tree_[tree_.ChildAt(list, row)];
      if (node.offset > expected) LeaveOut(expected, node.offset);
      expected = std::max(expected, ExtentEnd(list, row));
    }
    const uint64_t end = std::min({EndOf(list), fileSize, bound_});
    if (expected < end) LeaveOut(expected, end);
  }

  // What lies outside every form from this one's end to the next form or the end of the file,
  // and for the first form what lies before it. Each form looks at the rows between it and the
  // forms beside it alone, so that a file of many forms is planned in linear time.
  void LeaveOutAfterForm() {
    const uint64_t fileSize = input_.file.Size();
    const uint32_t rows = tree_.ChildCount(kNoNode);
    const ChunkNode& form = tree_[plan_.form];
    const uint32_t lastForm = plan_.extensions.empty() ? plan_.form : plan_.extensions.back();
    const ChunkNode& last = tree_[lastForm];
    // No form lies between this one and its last extension.
    uint32_t next = last.row + 1;
    while (next < rows && !IsForm(tree_.ChildAt(kNoNode, next))) ++next;
    const uint64_t nextForm = next < rows ? tree_[tree_.ChildAt(kNoNode, next)].offset : fileSize;
    uint32_t before = form.row;
    while (before > 0 && !IsForm(tree_.ChildAt(kNoNode, before - 1))) --before;
    if (before == 0) LeaveOutTopLevel(0, 0, form.offset);
    LeaveOutTopLevel(last.row + 1, std::min(EndOf(lastForm) + (last.size & 1u), fileSize),
                     nextForm);
  }

  // The chunks of the top level from the row `first` on that lie between `from` and `to`, none
  // of them the form's own: the top level holds its chunks in the order of the file.
  void LeaveOutTopLevel(uint32_t first, uint64_t from, uint64_t to) {
    uint64_t expected = from;
    for (uint32_t row = first; row < tree_.ChildCount(kNoNode); ++row) {
      const ChunkNode& node = tree_[tree_.ChildAt(kNoNode, row)];
      if (node.offset >= to) break;
      if (node.offset < from) continue;
      if (node.offset > expected) LeaveOut(expected, node.offset);
      const uint64_t end = std::min(node.PaddedEnd(), to);
      Say(node.offset, MendActionKind::LeftOut,
          ChunkLabel(node) + " of " + CountedNoun(node.size, "byte", "bytes") +
              " lies outside the RIFF 'AVI ' form and is not copied");
      plan_.bytesLeftOut += end - node.offset;
      expected = std::max(expected, end);
    }
    if (expected < to) LeaveOut(expected, to);
  }

  bool IsForm(uint32_t index) const { return IsAviForm(tree_, index); }

  void WalkMovi(uint32_t movi) {
    // The chunks of a movi that passes its form are the form's, whose gaps the form says.
    const bool loose = Loose(movi);
    const uint32_t list = loose ? plan_.form : movi;
    const std::span<const uint32_t> children = tree_.Children(list);
    const uint32_t first = loose ? tree_[movi].row + 1 : 0;
    const uint32_t end = loose ? looseMoviEnd_ : static_cast<uint32_t>(children.size());
    uint64_t expected = loose ? UINT64_MAX : tree_[list].offset + kListHeaderSize;
    for (uint32_t row = first; row < end; ++row) {
      if (input_.Stopped() || !plan_.whyNot.empty()) return;
      const uint32_t child = children[row];
      const ChunkNode& node = tree_[child];
      if (node.offset > expected) {
        DropIfDamageReachedIt(list, expected, node.offset);
        LeaveOut(expected, node.offset);
      }
      const uint64_t extentEnd = ExtentEnd(list, children, row);
      expected = std::max(expected, extentEnd);
      if (node.badSize) {
        DropBadSize(child, extentEnd);
      } else if (!Whole(child)) {
        DropCut(child);
      } else if (node.unfilled && !node.IsList()) {
        Say(node.offset, MendActionKind::Dropped,
            ChunkLabel(node) +
                " is the frame its writer was writing when the recording "
                "stopped: its size is still 0, and its end is lost");
        ++plan_.chunksDropped;
        plan_.bytesLeftOut += extentEnd - node.offset;
      } else if (node.IsList() && node.depth > kDeepestList) {
        Drop(child, "lies inside " + std::to_string(node.depth) +
                        " lists, deeper than any list of frames");
      } else if (IsListOfType(tree_, child, kRecType)) {
        WalkMovi(child);
      } else if (node.IsList()) {
        Drop(child, "is a list that 'movi' does not hold");
      } else {
        const uint64_t next =
            row + 1 < end ? tree_[children[row + 1]].offset : std::min(EndOf(list), bound_);
        if (const uint64_t lengthened = KeepWithOldLength(child, extentEnd, next); lengthened != 0)
          expected = std::max(expected, lengthened);
        else
          KeepOrDrop(child);
      }
    }
    const uint64_t listEnd = std::min(EndOf(list), bound_);
    if (!loose && expected < listEnd) {
      DropIfDamageReachedIt(list, expected, listEnd);
      LeaveOut(expected, listEnd);
    }
  }

  static bool OneByteFromADataId(const unsigned char* id) {
    for (size_t at = 0; at < 4; ++at) {
      unsigned char changed[4] = {id[0], id[1], id[2], id[3]};
      for (int value = 0; value < 256; ++value) {
        changed[at] = static_cast<unsigned char>(value);
        if (value != id[at] && IsStreamDataId(ChunkIdAt(changed))) return true;
      }
    }
    return false;
  }

  // Bytes that form no chunk right after a kept data chunk, with chunks again after them: the
  // damage began inside that chunk (had it begun at its end, the next header would be there),
  // unless they begin with zeros that begin at its end, not on a lost block inside it. The
  // chunk is then not whole, and is dropped.
  void DropIfDamageReachedIt(uint32_t list, uint64_t from, uint64_t to) {
    if (plan_.kept.empty()) return;
    const uint32_t last = plan_.kept.back();
    const ChunkNode& node = tree_[last];
    const int stream = StreamOfDataChunk(node.id);
    if (node.PaddedEnd() != from || stream < 0) return;
    // Blocks of a disk inserted where the chunk ends leave it whole.
    if (InsertedOnlyAtItsEnd(node) &&
        InsertedInto(tree_, shortEnds_, list, to - from, input_.file.Size()))
      return;
    // The file ends inside the next chunk's header: a cut, after this chunk.
    if (to == input_.file.Size() && to - from < kChunkHeaderSize) return;
    if (AllZeros(from, std::min(to, from + 1)) && !LostBlockInside(input_.file, node)) return;
    // The id of the next chunk is still there, or one byte of it alone was damaged and its
    // size ends where the chunk after it begins: the damage began after this chunk. Zeros or
    // another file's bytes over this chunk's tail take more of the id than one byte.
    unsigned char header[kChunkHeaderSize];
    if (to - from >= kChunkHeaderSize && input_.file.ReadAt(from, header, sizeof header)) {
      const uint64_t end = from + kChunkHeaderSize + ChunkSizeAt(header);
      if (IsStreamDataId(ChunkIdAt(header)) ||
          ((end == to || end + 1 == to) && OneByteFromADataId(header)))
        return;
    } else if (to - from >= 4 && input_.file.ReadAt(from, header, 4) &&
               IsStreamDataId(ChunkIdAt(header))) {
      return;
    }
    plan_.kept.pop_back();
    plan_.keyFrame.pop_back();
    MendStream& info = headers_.streams[static_cast<size_t>(stream)];
    --info.chunks;
    info.bytes -= node.size;
    --plan_.dataChunksKept;
    Drop(last,
         "is not whole: the bytes after it form no chunk, and the damage they show begins "
         "inside it");
  }

  // An id that a stream's headers describe, of that stream's kind of chunk.
  bool FitsAStream(uint32_t id) {
    const int stream = StreamOfDataChunk(id);
    if (stream < 0 || static_cast<size_t>(stream) >= headers_.streams.size()) return false;
    const MendStream& of = headers_.streams[static_cast<size_t>(stream)];
    if (!streamIds_) {
      std::vector<uint32_t> types;
      for (const MendStream& each : headers_.streams) types.push_back(each.type);
      streamIds_.emplace(tree_, std::move(types));
    }
    return DescribesChunk(of, id) && HasCodeOfItsStream(of, id) && streamIds_->Fits(id);
  }

  // Why a bit flipped in the id of a data chunk of `stream` gave it to another stream or to
  // none, or another code than its stream's, or nothing. Its bytes are whole, but whose they
  // are is not sure: it is dropped, and never given to a stream that is not its own. Its own
  // id fits no stream, and the old index names the chunk of this size here with an id one bit
  // from it that fits one; or, without such an entry, one bit from its id is an id that fits a
  // stream, and its own is of a stream that avih does not count either (where avih counts it,
  // hdrl may have lost that stream's list, and the mending refuses).
  std::string DamagedIdOf(const ChunkNode& node, int stream) {
    if (FitsAStream(node.id)) return "";
    const std::optional<MendOldIndex::Entry> old = oldIndex_->At(node.offset);
    if (old && old->size == node.size && std::popcount(old->Id() ^ node.id) == 1 &&
        FitsAStream(old->Id()))
      return "has a damaged id: the old index names it " + IdLabel(old->Id());
    if (static_cast<size_t>(stream) < StreamsAvihCounts()) return "";
    for (int bit = 0; bit < 32; ++bit)
      if (const uint32_t near = node.id ^ (1u << bit); FitsAStream(near))
        return "has a damaged id: no stream's headers describe it, and it is one bit from " +
               IdLabel(near);
    return "";
  }

  uint64_t StreamsAvihCounts() {
    if (!avihStreams_) {
      ChunkBodies bodies(input_.file);
      avihStreams_ =
          FieldValue(bodies.Fields(tree_[headers_.avih]), MainHeaderField::dwStreams).value_or(0);
    }
    return *avihStreams_;
  }

  void KeepOrDrop(uint32_t index) {
    const ChunkNode& node = tree_[index];
    // An unfinished recording's movi holds what its writer wrote after the frames of the
    // first form: ix## and idx1.
    if (IsStandardIndexId(node.id) || node.id == kIdx1Id) {
      Say(node.offset, MendActionKind::Replaced,
          std::string(node.id == kIdx1Id ? "the old index " : "the old standard index ") +
              ChunkLabel(node) + " is not copied: the copy's indexes are written anew");
      return;
    }
    if (node.id == kJunkId) {
      plan_.kept.push_back(index);
      plan_.keyFrame.push_back(false);
      return;
    }
    const int stream = StreamOfDataChunk(node.id);
    if (stream < 0) {
      Drop(index, "names no stream of the file");
      return;
    }
    if (const std::string damaged = DamagedIdOf(node, stream); !damaged.empty()) {
      Drop(index, damaged);
      return;
    }
    // Chunks are never given to a stream that is not theirs, nor left out while the copy
    // says it is mended.
    if (static_cast<size_t>(stream) >= headers_.streams.size() ||
        !DescribesChunk(headers_.streams[static_cast<size_t>(stream)], node.id)) {
      if (plan_.whyNot.empty())
        CannotMend("stream " + std::to_string(stream) + " has no header that describes its frames");
      return;
    }
    if (!HasCodeOfItsStream(headers_.streams[static_cast<size_t>(stream)], node.id)) {
      Drop(index, "has an id that no chunk of its stream has");
      return;
    }
    const uint32_t size = KeptSize(plan_, node, index);
    std::optional<MendOldIndex::Entry> old = oldIndex_->At(node.offset);
    // An old index that gives the chunk another length than its size tells nothing of it: where
    // the chunk ends where the next one begins, its size is sound and the entry the damaged one;
    // where bytes that form no chunk follow it, the walk decides on them.
    if (old && old->size != size) {
      const uint32_t after = tree_.ChildAt(node.parent, node.row + 1);
      const uint64_t next =
          after != kNoNode ? tree_[after].offset : std::min(EndOf(node.parent), bound_);
      if (next == node.PaddedEnd() || next == node.End())
        Say(node.offset, MendActionKind::Rebuilt,
            "the old index gives " + ChunkLabel(node) + " " +
                CountedNoun(old->size, "byte", "bytes") + ", but it holds " +
                CountedNoun(size, "byte", "bytes") +
                " up to the next chunk: the copy's index gives its own length");
      old.reset();
    }
    MendStream& info = headers_.streams[static_cast<size_t>(stream)];
    const bool first = info.chunks == 0;
    plan_.kept.push_back(index);
    // Where the codec makes every chunk a key frame, an old flag that says otherwise is damage.
    plan_.keyFrame.push_back(old && oldIndex_->NamesKeyFrames() && info.rule != KeyFrameRule::Every
                                 ? old->keyFrame
                                 : KeyFrameOf(node, size, info.rule, first));
    ++info.chunks;
    info.bytes += size;
    ++plan_.dataChunksKept;
  }

  bool KeyFrameOf(const ChunkNode& node, uint32_t size, KeyFrameRule rule, bool first) {
    if (rule == KeyFrameRule::Every) return true;
    if (rule == KeyFrameRule::FirstOnly) {
      guessed_ = true;
      return first;
    }
    // The headers of a frame come first; a frame that does not tell within its first bytes
    // is read a little further.
    for (size_t want = kFirstFrameBytes;; want *= 4) {
      const size_t count = std::min<size_t>(std::min(want, kMostFrameBytes), size);
      frameBytes_.resize(count);
      if (!input_.file.ReadAt(node.BodyStart(), frameBytes_.data(), count)) break;
      if (const std::optional<bool> key = KeyFrameFromBytes(rule, frameBytes_.data(), count))
        return *key;
      if (count == size || count >= kMostFrameBytes) break;
    }
    guessed_ = true;
    return first;
  }

  // A video stream of which neither the old index nor the codec flags a frame a key frame has
  // its first frame flagged: an index that flags none is one no player can seek in.
  void FlagAKeyFrameOfEveryVideoStream() {
    std::vector<int64_t> firstFrame(headers_.streams.size(), -1);
    std::vector<bool> anyKey(headers_.streams.size(), false);
    // The copy's idx1 names the chunks of its first form.
    const size_t idx1End = plan_.layout.forms[0].end;
    for (size_t k = 0; k < idx1End; ++k) {
      const uint32_t id = tree_[plan_.kept[k]].id;
      const int stream = StreamOfDataChunk(id);
      if (!IsVideoFrameId(id) || stream < 0 || static_cast<size_t>(stream) >= firstFrame.size())
        continue;
      const auto s = static_cast<size_t>(stream);
      if (firstFrame[s] < 0) firstFrame[s] = static_cast<int64_t>(k);
      anyKey[s] = anyKey[s] || plan_.keyFrame[k];
    }
    for (size_t s = 0; s < firstFrame.size(); ++s) {
      if (firstFrame[s] < 0 || anyKey[s]) continue;
      const auto k = static_cast<size_t>(firstFrame[s]);
      plan_.keyFrame[k] = true;
      Say(tree_[plan_.kept[k]].offset, MendActionKind::Guessed,
          "no frame of stream " + std::to_string(s) +
              " is a key frame by the old index or the codec: its first frame is flagged one, so "
              "that players can seek in it");
    }
  }

  void SayGuesses() {
    plan_.keyFramesGuessed = guessed_;
    if (!guessed_) return;
    const std::optional<std::string> problem = CodecLibraryProblem();
    const std::string why = problem ? *problem : "the codec does not say which frames stand alone";
    Say(tree_[plan_.movi].offset, MendActionKind::Guessed,
        "the key-frame flags of frames the old index does not name are guesses: " + why +
            ", so the first frame of a stream is the only key frame");
  }

  const MendInput& input_;
  const ChunkTree& tree_;
  const ShortListEnds shortEnds_;
  MendPlan plan_;
  MendHeaders headers_;
  const MendOldIndex* oldIndex_ = nullptr;
  std::vector<uint32_t> superIndexes_;   // the streams' indx chunks, sorted
  std::vector<uint32_t> streamLists_;    // the streams' LIST 'strl' chunks, sorted
  std::optional<uint64_t> avihStreams_;  // avih's dwStreams, read when first asked
  std::optional<StreamIds> streamIds_;
  std::vector<unsigned char> frameBytes_;
  uint64_t bound_ = 0;
  uint32_t looseMoviEnd_ = 0;  // the form's row after the chunks of a movi that passes it
  bool indexSaid_ = false;
  bool guessed_ = false;
};

}  // namespace

std::string_view MendActionName(MendActionKind kind) {
  return kActionNames[static_cast<size_t>(kind)];
}

std::vector<uint32_t> AviForms(const ChunkTree& tree) {
  std::vector<uint32_t> forms;
  for (uint32_t row = 0; row < tree.ChildCount(kNoNode); ++row) {
    const uint32_t node = tree.ChildAt(kNoNode, row);
    if (IsAviForm(tree, node)) forms.push_back(node);
  }
  return forms;
}

MendPlan PlanMend(const MendInput& input, uint32_t form) {
  return Planner(input, form).Run();
}

std::string MendSummary(const MendPlan& plan) {
  std::string text = CountedNoun(plan.dataChunksKept, "frame kept", "frames kept") + ", " +
                     std::to_string(plan.chunksDropped) + " dropped, " +
                     CountedNoun(plan.bytesLeftOut, "byte", "bytes") + " left out, index rebuilt";
  if (plan.keyFramesGuessed) text += ", key frames guessed";
  return text;
}

}  // namespace brisquen
