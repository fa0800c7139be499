/*
 * Makes the callback that adds the "frames" array to a JSON object already open, offering the text
 * for flushing after each frame.
 */
#include "reports/FrameJson.h"

namespace brisquen {

namespace {

// An empty flag becomes null, which keeps "not known" apart from false.
void Flag(JsonWriter& json, const std::optional<bool>& flag) {
  if (flag)
    json.Bool(*flag);
  else
    json.Null();
}

}  // namespace

JsonMoreMembers FrameMembers(const std::vector<FrameRecord>& records) {
  // The records are captured by reference: the vector must outlive the returned callback.
  return [&records](JsonWriter& json, const std::function<bool()>& flush) {
    json.Key("frames");
    json.BeginArray();
    for (const FrameRecord& frame : records) {
      json.BeginObject(JsonWriter::Layout::Inline);
      json.Key("stream");
      json.Unsigned(frame.stream);
      json.Key("number");
      json.Unsigned(frame.number);
      json.Key("time");
      json.Thousandths(frame.time);
      json.Key("offset");
      json.Unsigned(frame.offset);
      json.Key("indexKey");
      Flag(json, frame.indexKey);
      json.Key("codecKey");
      Flag(json, frame.codecKey);
      json.Key("checked");
      json.Bool(frame.checked);
      json.Key("decoded");
      json.Bool(frame.decoded);
      json.EndObject();
      // A failed output ends the walk with the array still open.
      if (!flush()) return;
    }
    json.EndArray();
  };
}

}  // namespace brisquen
