// The rules about the RIFF forms of a file: a recording never finished, a second file joined
// to the first, a form whose movi list is missing, and a list whose type is damaged.

#include "checks/CheckRules.h"
#include "decoders/ChunkIds.h"
#include "tree/WriterHabits.h"

namespace brisquen {

namespace {

std::string SizeText(uint32_t size) {
  return size == 0 ? "0" : HexOffset(size);
}

}  // namespace

void CheckUnfinished(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    // One finding for the outermost size never filled in, naming those inside it.
    if (!IsUnfilled(node) || (node.parent != kNoNode && IsUnfilled(tree[node.parent]))) continue;
    std::vector<std::string> labels{ChunkLabel(node)};
    std::vector<std::string> sizes{SizeText(node.size)};
    bool placeholders = IsPlaceholderSize(node.size);
    uint64_t frames = 0, sound = 0, other = 0;
    uint32_t inside = i + 1;
    for (; inside < tree.Size() && tree[inside].depth > node.depth; ++inside) {
      const ChunkNode& chunk = tree[inside];
      if (IsUnfilled(chunk)) {
        labels.push_back(ChunkLabel(chunk));
        if (SizeText(chunk.size) != sizes.front()) sizes.push_back(SizeText(chunk.size));
        placeholders = placeholders && IsPlaceholderSize(chunk.size);
      }
      if (!chunk.IsList() && !chunk.badSize && !chunk.unfilled &&
          StreamOfDataChunk(chunk.id) >= 0 && !IsStandardIndexId(chunk.id) &&
          chunk.End() <= checking.fileSize)
        ++(IsVideoFrameId(chunk.id) ? frames : IsAudioDataId(chunk.id) ? sound : other);
    }
    const uint64_t whole = frames + sound + other;
    checking.Found(
        FindingKind::Unfinished, Severity::Error, node.offset, i, SizePlace(node.offset),
        [&] {
          const std::string left =
              placeholders ? " that a writer leaves until it knows the size: the recording was "
                             "never finished, or was written into a pipe; "
                           : " that its writer wrote when the recording began, and chunks of "
                             "the streams go on past them: the recording was never finished; ";
          // What a user counts: the frames of the picture, and beside them the sound.
          std::vector<std::string> follow;
          if (frames != 0 || whole == 0)
            follow.push_back(CountedNoun(frames, "whole frame", "whole frames"));
          if (sound != 0)
            follow.push_back(CountedNoun(sound, "whole sound chunk", "whole sound chunks"));
          if (other != 0)
            follow.push_back(
                CountedNoun(other, "other whole data chunk", "other whole data chunks"));
          return JoinedList(labels) + (labels.size() == 1 ? " still has " : " still have ") +
                 (sizes.size() == 1 ? "the size " : "the sizes ") + JoinedList(sizes) + left +
                 JoinedList(follow) + (whole == 1 ? " follows" : " follow");
        },
        {.found = whole});
    i = inside - 1;
  }
}

void CheckJoinedFile(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  bool firstForm = true;
  for (uint32_t row = 0; row < tree.ChildCount(kNoNode); ++row) {
    const uint32_t form = tree.ChildAt(kNoNode, row);
    const ChunkNode& node = tree[form];
    if (node.id != kRiffId || !node.IsList()) continue;
    if (firstForm) {
      firstForm = false;
      continue;
    }
    if (node.type == kAvixForm) continue;
    checking.Found(FindingKind::JoinedFile, Severity::Error, node.offset, form,
                   ListHeaderPlace(node.offset), [&] {
                     if (node.type == kAviForm) return std::string("a second AVI file begins here");
                     return "a " + ChunkLabel(node) +
                            " form begins here, where only RIFF 'AVIX' forms may follow the first";
                   });
  }
}

void CheckMissingMovi(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  // A cut file has lost what lies past its end.
  const bool incomplete = FileIsIncomplete(checking);
  for (uint32_t row = 0; row < tree.ChildCount(kNoNode); ++row) {
    const uint32_t form = tree.ChildAt(kNoNode, row);
    if (tree[form].id != kRiffId || !tree[form].IsList()) continue;
    bool hdrl = false;
    for (uint32_t inner = 0; inner < tree.ChildCount(form); ++inner) {
      const uint32_t chunk = tree.ChildAt(form, inner);
      hdrl = hdrl || IsListOfType(tree, chunk, kHdrlType);
    }
    uint32_t movi = FirstMoviOf(tree, form);
    // A form whose size is too small leaves its movi after it, at the top level.
    for (uint32_t after = row + 1; movi == kNoNode && after < tree.ChildCount(kNoNode); ++after) {
      const uint32_t chunk = tree.ChildAt(kNoNode, after);
      if (tree[chunk].id == kRiffId) break;
      if (IsMoviList(tree, chunk)) movi = chunk;
    }
    if (!hdrl) continue;
    if (movi != kNoNode && tree[movi].type != kMoviType) {
      checking.Found(FindingKind::MissingMovi, Severity::Error, tree[movi].offset + kListTypeAt,
                     movi, ListHeaderPlace(tree[movi].offset), [&] {
                       return "LIST at " + HexOffset(tree[movi].offset) + " has the type " +
                              IdLabel(tree[movi].type) +
                              " where 'movi' belongs: " + ListTypeEvidence(kMoviType);
                     });
    } else if (movi == kNoNode && !incomplete) {
      checking.Found(FindingKind::MissingMovi, Severity::Error, tree[form].offset, form,
                     ListHeaderPlace(tree[form].offset),
                     [&] { return ChunkLabel(tree[form]) + " holds hdrl but no movi list"; });
    }
  }
}

// A list of the headers whose type a flipped bit or other bytes damaged: its chunks are whole,
// and where it lies and what it holds say its type. A movi list so damaged is the rule above's.
// Players skip a list of a type they do not know: only INFO items are no loss to them.
void CheckListTypes(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (!ListTypeDamaged(tree, i)) continue;
    const uint32_t type = ListTypeOf(tree, i);
    if (type == kMoviType) continue;
    const Severity severity = type == kInfoType ? Severity::Warning : Severity::Error;
    checking.Found(FindingKind::ListType, severity, tree[i].offset + kListTypeAt, i,
                   ListHeaderPlace(tree[i].offset), [&] {
                     return "LIST at " + HexOffset(tree[i].offset) + " has the type " +
                            IdLabel(tree[i].type) + " where " + IdLabel(type) +
                            " belongs: " + ListTypeEvidence(type);
                   });
  }
}

}  // namespace brisquen
