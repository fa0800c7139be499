#pragma once
// The streams of a form as the mending counts them: what hdrl says of each (its headers and
// how its key frames are told) and what the kept chunks of 'movi' hold. Internal to the mending.

#include <cstdint>
#include <vector>

#include "decoders/RecordField.h"
#include "mend/CopyPlan.h"
#include "mend/MendInput.h"
#include "mend/MendKeyFrames.h"
#include "tree/HdrlStreams.h"

namespace brisquen {

// A stream as hdrl describes it (HdrlStreams.h), with how its key frames are told and what the
// kept chunks of 'movi' hold of it.
struct MendStream : HdrlStream {
  KeyFrameRule rule = KeyFrameRule::Every;
  uint64_t chunks = 0;
  uint64_t bytes = 0;
};

struct MendHeaders {
  uint32_t hdrl = kNoNode;
  uint32_t avih = kNoNode;
  uint32_t dmlh = kNoNode;
  std::vector<MendStream> streams;  // one a strl list, in order
};

// Writes the counts of the headers that differ from what the kept chunks hold into the plan's
// patches, each said as an action.
void CorrectCounts(const MendInput& input, const MendHeaders& headers, MendPlan& plan);

// Places every chunk of the copy (MendLayout.cpp): the kept chunks split into forms, none
// holding more than the input's formLimit bytes, long stretches of them on the input's block
// offsets, and the indexes.
void LayOutCopy(const MendInput& input, MendPlan& plan);

// The value of a field of a node's record, if the body holds that record and the field whole.
bool ReadNodeField(const MendInput& input, uint32_t node, const RecordField& field,
                   uint64_t& value);
bool ReadNodeField(const MendInput& input, const ChunkNode& node, const RecordField& field,
                   uint64_t& value);
template <FieldHandle Handle>
bool ReadNodeField(const MendInput& input, const ChunkNode& node, Handle handle, uint64_t& value) {
  return ReadNodeField(input, node, FieldOf(handle), value);
}

}  // namespace brisquen
