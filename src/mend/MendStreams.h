#pragma once
// The streams of a form as the mending counts them: what hdrl says of each (its headers and
// how its key frames are told) and what the kept chunks of 'movi' hold. Internal to the mending.

#include <cstdint>
#include <vector>

#include "decoders/RecordField.h"
#include "mend/CopyPlan.h"
#include "mend/MendInput.h"
#include "mend/MendKeyFrames.h"

namespace brisquen {

// How a stream's list stands in the input.
enum class StreamList : uint8_t {
  Whole,    // a LIST 'strl'
  Renamed,  // a JUNK whose body is the list: written as LIST again
  Bare,     // its chunks lie in hdrl behind a zeroed list header: written in a list again
};

struct MendStream {
  StreamList list = StreamList::Whole;
  uint32_t holder = kNoNode;  // its LIST or JUNK, or the first of its bare chunks
  uint32_t bareChunks = 0;    // for Bare: the chunks of hdrl from `holder` on that it holds
  uint32_t strh = kNoNode;    // the node of its strh, or for Renamed its JUNK
  ChunkNode strhNode;         // its strh, found inside the JUNK for Renamed
  uint32_t strhAt = 0;        // where the strh's record lies in the body of node `strh`
  uint32_t strf = kNoNode;
  uint32_t indx = kNoNode;  // its old super index
  uint32_t junk = kNoNode;  // the JUNK after its strf, where writers reserve room for one
  uint32_t type = 0;        // fccType
  uint32_t sampleSize = 0;  // dwSampleSize
  KeyFrameRule rule = KeyFrameRule::Every;
  // What the kept chunks of the stream hold.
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

// Splits the kept chunks into the forms of the copy, none holding more than the input's
// formLimit bytes.
void LayOutForms(const MendInput& input, MendPlan& plan);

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
