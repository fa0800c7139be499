/*
 * Writes the structure of a file as one JSON document, or a short error document with the same
 * heading. WriteStructureJson puts out the totals, the list of findings, the nodes and then
 * whatever `more` adds. NodeWriter writes the chunks in tree order, while the caller counts the
 * lists left open and closes them. Everything goes into one JsonWriter, which Document empties
 * into the output as it fills; a failed output is remembered there, stops the main loops and
 * becomes the result.
 */
#include "reports/StructureJson.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "checks/NodeFindings.h"
#include "decoders/TextBytes.h"
#include "platform/Charset1252.h"
#include "reports/JsonWriter.h"

namespace brisquen {

namespace {

// A threshold, not a cap: the size is looked at between items, so a piece can be longer.
constexpr size_t kFlushAt = 256 * 1024;

// The document and where it goes: pieces are handed on as they fill.
struct Document {
  explicit Document(const JsonOutput& output) : output(output) {}

  // Hands the text written so far on once it has grown (or now); false once the output failed.
  bool Flush(bool now) {
    // After a failure the output is not called again, even when `now` is set.
    if (failed || (!now && json.Text().size() < kFlushAt)) return !failed;
    if (!json.Text().empty() && !output(json.Text())) failed = true;
    // Clears the text only: the writer keeps its open levels, so the next piece goes on in the
    // middle of the document.
    json.Clear();
    return !failed;
  }
  bool Failed() const { return failed; }

  // Held by reference, so the callback must outlive the document.
  const JsonOutput& output;
  JsonWriter json;
  bool failed = false;
};

// Turns a field's raw bits into a JSON value by the field's form. Signed forms are narrowed to
// their width first, to bring the sign back: 0xFFFFFFFF gives -1 as Signed32 but 4294967295 as
// Unsigned32.
void WriteFieldValue(JsonWriter& json, const RecordField& field, uint64_t raw) {
  const auto bits32 = static_cast<uint32_t>(raw);
  switch (field.form) {
    case FieldForm::Signed32:
    case FieldForm::FrameDuration:
    case FieldForm::ByteRate:
      json.Signed(static_cast<int32_t>(bits32));
      break;
    case FieldForm::Signed16:
      json.Signed(static_cast<int16_t>(raw));
      break;
    case FieldForm::Unsigned31:
      json.Unsigned(bits32 & ~kBit31);
      break;
    case FieldForm::KeyFrame31:
      // True when the top bit is clear.
      json.Bool((bits32 & kBit31) == 0);
      break;
    case FieldForm::FourCC:
      json.CachedString(bits32, IdAsUtf8);
      break;
    // Takes the text AppendFieldValue makes and turns its bytes into UTF-8, since JsonQuoted would
    // replace any other byte with U+FFFD.
    case FieldForm::Compression: {
      std::string shown;
      AppendFieldValue(shown, field, raw);
      std::string text;
      AppendBytesAsUtf8(text, shown);
      json.String(text);
      break;
    }
    case FieldForm::Unsigned32:
    case FieldForm::Unsigned16:
    case FieldForm::Unsigned8:
    case FieldForm::Unsigned64:
    case FieldForm::Hex32:
    case FieldForm::Hex64:
    case FieldForm::WaveTag:
      json.Unsigned(raw);
      break;
  }
}

void WriteFinding(JsonWriter& json, const ChunkTree& tree, const FindingView& finding) {
  json.BeginObject(JsonWriter::Layout::Inline);
  json.Key("kind");
  json.String(KindName(finding.kind));
  json.Key("severity");
  json.String(SeverityName(finding.severity));
  json.Key("offset");
  json.Unsigned(finding.offset);
  // The node is named by its chunk's offset, the same number as the "offset" of its object under
  // "nodes", so a reader can match the two.
  if (finding.node != kNoNode) {
    json.Key("node");
    json.Unsigned(tree[finding.node].offset);
  }
  for (const auto& [name, number] : {std::pair{"entry", finding.fields.entry},
                                     {"target", finding.fields.target},
                                     {"expected", finding.fields.expected},
                                     {"found", finding.fields.found}}) {
    // A number the finding lacks is left out; one that is zero is written.
    if (!number) continue;
    json.Key(name);
    json.Unsigned(*number);
  }
  json.Key("message");
  json.String(finding.message);
  json.EndObject();
}

// The fields of a record by their published names; those of a record within it
// ("rcFrame.Left") as an object of their own under its name ("rcFrame": {"left": ...}).
void WriteFields(JsonWriter& json, const std::vector<DecodedField>& fields) {
  json.BeginObject(JsonWriter::Layout::Inline);
  std::string_view inner;  // the name of the record within whose object is open
  for (const DecodedField& field : fields) {
    const std::string_view name = field.field->name;
    const size_t dot = name.find('.');
    const std::string_view outer = dot == std::string_view::npos ? "" : name.substr(0, dot);
    // A change of prefix closes the object that was open and opens the next. "rcFrame.Left" and
    // "rcFrame.Top" share one "rcFrame" object, and a following name without a dot closes it.
    // Fields with one prefix must stand together, or its key would appear twice.
    if (outer != inner) {
      if (!inner.empty()) json.EndObject();
      inner = outer;
      if (!inner.empty()) {
        json.Key(inner);
        json.BeginObject(JsonWriter::Layout::Inline);
      }
    }
    if (inner.empty()) {
      json.Key(name);
    } else {
      std::string member(name.substr(dot + 1));
      // Only the first letter is lowered, and only within an inner record; the outer names stay as
      // they are.
      if (!member.empty() && member[0] >= 'A' && member[0] <= 'Z') member[0] += 'a' - 'A';
      json.Key(member);
    }
    WriteFieldValue(json, *field.field, field.raw);
  }
  // The record may end inside an inner one, with no later field to close it.
  if (!inner.empty()) json.EndObject();
  json.EndObject();
}

// The members every document opens with.
void WriteHeading(JsonWriter& json, const JsonHeading& heading) {
  // The object stays open for the caller to add members and close. With `oneLine`, everything
  // nested in it stays on that line too.
  json.BeginObject(heading.oneLine ? JsonWriter::Layout::Inline : JsonWriter::Layout::Lines);
  json.Key("format");
  json.Unsigned(kJsonFormat);
  json.Key("version");
  json.String(heading.version);
  json.Key("file");
  json.String(TextAsUtf8(heading.fileName));
}

// Writes one chunk at a time without recursion: Begin tells whether a list was left open, and the
// caller must then call End once its chunks are written.
class NodeWriter {
 public:
  NodeWriter(Document& document, const ReadingView& result, ChunkBodies& bodies)
      : document_(document),
        json_(document.json),
        result_(result),
        bodies_(bodies),
        byNode_(result.findings) {}

  // Opens the node's object and writes everything but its chunks; true when a list's
  // "children" are left open for them.
  bool Begin(uint32_t index) {
    const ChunkNode& node = result_.tree[index];
    json_.BeginObject();
    json_.Key("offset");
    json_.Unsigned(node.offset);
    json_.Key("id");
    json_.CachedString(node.id, IdAsUtf8);
    json_.Key("size");
    json_.Unsigned(node.size);
    // Below the nesting limit a chunk no longer stands inside its parent's object, so its depth
    // and its parent's offset are given instead.
    if (node.depth > kJsonNestedLists) {
      json_.Key("depth");
      json_.Unsigned(node.depth);
      json_.Key("parent");
      json_.Unsigned(result_.tree[node.parent].offset);
    }
    if (node.IsList()) {
      json_.Key("type");
      json_.CachedString(node.type, IdAsUtf8);
    }
    const std::vector<DecodedField> fields = bodies_.Fields(node);
    if (!fields.empty()) {
      json_.Key("fields");
      WriteFields(json_, fields);
    }
    if (node.body == BodyKind::Text) {
      json_.Key("text");
      json_.String(bodies_.Text(node));
    }
    Entries(node);
    Findings(index);
    // A list at the limit is closed at once, and its chunks follow it in the same array.
    if (!node.IsList() || node.depth >= kJsonNestedLists) {
      json_.EndObject();
      return false;
    }
    json_.Key("children");
    json_.BeginArray();
    return true;
  }

  // Closes a list left open by Begin.
  void End() {
    json_.EndArray();
    json_.EndObject();
  }

 private:
  void Entries(const ChunkNode& node) {
    const IndexTable table = bodies_.Entries(node);
    // No table means no "entries" member at all, rather than an empty array.
    if (table.entry == nullptr) return;
    json_.Key("entries");
    json_.BeginArray();
    const std::span<const RecordField> fields = table.entry->fields;
    std::array<std::string, kMaxEntryFields> keys;
    for (size_t k = 0; k < fields.size() && k < kMaxEntryFields; ++k)
      keys[k] = JsonWriter::KeyText(fields[k].name);
    // The first callback lets a long table go out in pieces and returns false once the output has
    // failed.
    bodies_.ForEachEntry(
        table, [&] { return document_.Flush(false); },
        [&](uint64_t, const IndexEntry& entry) {
          json_.BeginObject(JsonWriter::Layout::Inline);
          for (size_t k = 0; k < fields.size() && k < kMaxEntryFields; ++k) {
            json_.KeyOfText(keys[k]);
            WriteFieldValue(json_, fields[k], entry.raw[k]);
          }
          json_.EndObject();
        });
    json_.EndArray();
  }

  // Writes the findings of this node again under it; the document's own "findings" list holds them
  // as well.
  void Findings(uint32_t index) {
    const std::span<const uint32_t> places = byNode_.Of(index);
    if (places.empty()) return;
    json_.Key("findings");
    json_.BeginArray();
    for (const uint32_t place : places) {
      WriteFinding(json_, result_.tree, result_.findings.At(place));
      // The result can be dropped here because Document keeps the failure for the walk over the
      // nodes to test.
      document_.Flush(false);
    }
    json_.EndArray();
  }

  Document& document_;
  JsonWriter& json_;
  const ReadingView& result_;
  ChunkBodies& bodies_;
  const NodeFindingPlaces byNode_;
};

}  // namespace

bool WriteStructureJson(const JsonHeading& heading, const ReadingView& result, ChunkBodies& bodies,
                        const JsonOutput& output, const JsonMoreMembers& more) {
  Document document(output);
  JsonWriter& json = document.json;
  WriteHeading(json, heading);
  json.Key("size");
  json.Unsigned(result.fileSize);
  json.Key("errors");
  json.Unsigned(result.findings.Errors());
  json.Key("warnings");
  json.Unsigned(result.findings.Warnings());
  json.Key("findings");
  json.BeginArray();
  for (size_t i = 0; i < result.findings.Size() && !document.Failed(); ++i) {
    WriteFinding(json, result.tree, result.findings.At(i));
    document.Flush(false);
  }
  json.EndArray();

  json.Key("nodes");
  json.BeginArray();
  NodeWriter nodes(document, result, bodies);
  const ChunkTree& tree = result.tree;
  // How many lists are open, the outermost first: the ancestors of the next chunk down to
  // kJsonNestedLists deep. Their brackets are closed as the walk leaves them.
  uint32_t open = 0;
  for (uint32_t i = 0; i < tree.Size() && !document.Failed(); ++i) {
    // Closes the lists this chunk is not in. With a limit of 2, lists at depths 0 and 1 leave two
    // open; a list at depth 2 opens nothing, and its chunk at depth 3 closes none, since min(3, 2)
    // is 2. A chunk at depth 1 after that closes one.
    for (; open > std::min(tree[i].depth, kJsonNestedLists); --open) nodes.End();
    if (nodes.Begin(i)) ++open;
    document.Flush(false);
  }
  // The lists that reach to the last chunk have no later chunk to close them.
  for (; open > 0 && !document.Failed(); --open) {
    nodes.End();
    document.Flush(false);
  }
  json.EndArray();
  // The root object is still open here, so `more` must write whole members and leave the object
  // open.
  if (more && !document.Failed()) more(json, [&] { return document.Flush(false); });
  json.EndObject();
  // Sends what is left, however short. After a failure the brackets above may not match, but
  // nothing more is sent and the result is false.
  return document.Flush(true);
}

// The error text should be UTF-8 already: unlike the file name in the heading, it is not converted
// here.
bool WriteJsonError(const JsonHeading& heading, std::string_view error, const JsonOutput& output) {
  Document document(output);
  WriteHeading(document.json, heading);
  document.json.Key("error");
  document.json.String(error);
  document.json.EndObject();
  return document.Flush(true);
}

}  // namespace brisquen
