// The counts of a mended copy's headers, made true through the record layouts.

#include <algorithm>

#include "checks/CheckRules.h"
#include "decoders/AviRecords.h"
#include "decoders/ChunkIds.h"
#include "mend/MendStreams.h"
#include "tree/ChunkBodies.h"

namespace brisquen {

namespace {

bool IsVideo(const MendStream& stream) {
  return StreamFormatOf(stream.type) == BodyKind::VideoFormat;
}

uint64_t LengthOf(const MendStream& stream) {
  return StreamLength(IsVideo(stream), stream.sampleSize, stream.chunks, stream.bytes);
}

class Corrector {
 public:
  Corrector(const MendInput& input, MendPlan& plan) : input_(input), plan_(plan) {}

  // Writes `value` into the field when it differs from the stored one, and says so.
  template <FieldHandle Handle>
  void Set(uint32_t node, Handle handle, uint64_t value, const std::string& what) {
    Set(node, input_.tree[node], 0, handle, value, what);
  }
  // The same for a record that lies `at` bytes into the body of `node`, as `record` finds it.
  template <FieldHandle Handle>
  void Set(uint32_t node, const ChunkNode& record, uint32_t at, Handle handle, uint64_t value,
           const std::string& what) {
    const RecordField& field = FieldOf(handle);
    uint64_t stored = 0;
    // A record written at its full size from fewer bytes holds zeros for the fields it lacked.
    const bool read = ReadNodeField(input_, record, field, stored);
    if ((!read && !Resized(node)) || stored == value) return;
    plan_.patches.push_back({node, &field, value, at});
    plan_.actions.push_back({record.offset, MendActionKind::Corrected,
                             what + " " + std::string(field.name) + " " + std::to_string(value) +
                                 " (was " + std::to_string(stored) + ")"});
  }

  void SetIndexFlag(uint32_t avih) {
    const RecordField& field = FieldOf(MainHeaderField::dwFlags);
    uint64_t stored = 0;
    const bool read = ReadNodeField(input_, avih, field, stored);
    if ((!read && !Resized(avih)) || (stored & kHasIndexFlag) != 0) return;
    plan_.patches.push_back({avih, &field, stored | kHasIndexFlag});
    plan_.actions.push_back(
        {input_.tree[avih].offset, MendActionKind::Corrected,
         "avih " + std::string(field.name) + " sets AVIF_HASINDEX: the copy has idx1"});
  }

 private:
  bool Resized(uint32_t node) const {
    return std::any_of(plan_.resized.begin(), plan_.resized.end(),
                       [&](const ResizedChunk& resized) { return resized.node == node; });
  }

  const MendInput& input_;
  MendPlan& plan_;
};

// The frames of the copy's first form, of its video stream with the most: what the main header
// counts in an OpenDML file.
uint64_t FramesInFirstForm(const MendInput& input, const MendHeaders& headers,
                           const MendPlan& plan) {
  const size_t end = plan.layout.forms[0].end;
  std::vector<uint64_t> frames(headers.streams.size(), 0);
  for (size_t k = 0; k < end; ++k) {
    const int stream = StreamOfDataChunk(input.tree[plan.kept[k]].id);
    if (stream >= 0 && static_cast<size_t>(stream) < frames.size()) ++frames[stream];
  }
  uint64_t most = 0;
  for (size_t s = 0; s < frames.size(); ++s)
    if (IsVideo(headers.streams[s])) most = std::max(most, frames[s]);
  return most;
}

}  // namespace

bool ReadNodeField(const MendInput& input, uint32_t node, const RecordField& field,
                   uint64_t& value) {
  return ReadNodeField(input, input.tree[node], field, value);
}

bool ReadNodeField(const MendInput& input, const ChunkNode& node, const RecordField& field,
                   uint64_t& value) {
  ChunkBodies bodies(input.file);
  if (const std::optional<uint64_t> stored = FieldValue(bodies.Fields(node), field)) {
    value = *stored;
    return true;
  }
  return false;
}

void CorrectCounts(const MendInput& input, const MendHeaders& headers, MendPlan& plan) {
  Corrector corrector(input, plan);
  uint64_t frames = 0;
  for (size_t s = 0; s < headers.streams.size(); ++s) {
    const MendStream& stream = headers.streams[s];
    if (IsVideo(stream)) frames = std::max(frames, stream.chunks);
    if (stream.strh == kNoNode) continue;
    corrector.Set(stream.strh, stream.strhNode, stream.strhAt, StreamHeaderField::dwLength,
                  LengthOf(stream), "strh of stream " + std::to_string(s));
  }
  corrector.Set(headers.avih, MainHeaderField::dwTotalFrames,
                FramesInFirstForm(input, headers, plan), "avih");
  corrector.Set(headers.avih, MainHeaderField::dwStreams, headers.streams.size(), "avih");
  corrector.SetIndexFlag(headers.avih);
  if (headers.dmlh != kNoNode)
    corrector.Set(headers.dmlh, OdmlHeaderField::dwTotalFrames, frames, "dmlh");
}

}  // namespace brisquen
