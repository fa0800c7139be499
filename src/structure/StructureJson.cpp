/*
 * Writes the result of a structure check as one JSON object: the totals, the listed findings, then
 * the chunk tree as nested nodes. JsonWriter appends to the text of a Document, whose Flush hands
 * that text to the output in pieces, between nodes and while index entries are walked. The tree is
 * a flat array in file order, so the nesting is rebuilt with a stack of open lists, for which
 * NodeWriter opens and closes the objects. A failed output is remembered, ends the walk early and
 * makes the result false.
 */
#include "structure/StructureJson.h"

#include <algorithm>
#include <vector>

#include "platform/Charset1252.h"
#include "structure/JsonWriter.h"
#include "structure/TextBytes.h"

namespace brisquen {

namespace {

constexpr size_t kFlushAt = 256 * 1024;

// The document and where it goes: pieces are handed on as they fill.
struct Document {
  explicit Document(const JsonOutput& output) : output(output) {}

  // Hands the text written so far on once it has grown (or now); false once the output failed.
  bool Flush(bool now) {
    // After a failure nothing more is handed on, even when `now` is set.
    if (failed || (!now && text.size() < kFlushAt)) return !failed;
    if (!text.empty() && !output(text)) failed = true;
    text.clear();
    return !failed;
  }
  bool Failed() const { return failed; }

  const JsonOutput& output;
  std::string text;
  // Holds a reference to `text` in this same object, so a copied Document would go on writing into
  // the text of the first.
  JsonWriter json{text};
  bool failed = false;
};

void WriteFieldValue(JsonWriter& json, const RecordField& field, uint64_t raw) {
  // The raw value comes as 64 bits without a sign; the narrowing casts below bring the sign back,
  // so that 0xFFFFFFFF is written as -1.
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
      json.Unsigned(bits32 & 0x7FFFFFFFu);
      // The top bit is a flag and not part of the number: 0x80000010 gives 16.
      break;
    case FieldForm::KeyFrame31:
      // The flag is set for frames that are not key frames, so it is turned round: 0x80000010
      // gives false.
      json.Bool((bits32 & 0x80000000u) == 0);
      break;
    case FieldForm::FourCC:
      // The number itself is the cache key, which works because the text follows from it alone;
      // ids and list types in Begin share the same cache.
      json.CachedString(bits32, IdAsUtf8(bits32));
      break;
    case FieldForm::Compression: {
      std::string shown;
      AppendFieldValue(shown, field, raw);
      std::string text;
      // The shown value may hold bytes that are not UTF-8, which String requires, so it is
      // converted first.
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

void WriteFinding(JsonWriter& json, const Finding& finding) {
  json.BeginObject(JsonWriter::Layout::Inline);
  json.Key("kind");
  json.String(KindName(finding.kind));
  json.Key("severity");
  json.String(SeverityName(finding.severity));
  json.Key("offset");
  json.Unsigned(finding.offset);
  json.Key("message");
  json.String(finding.message);
  json.EndObject();
}

class NodeWriter {
 public:
  NodeWriter(Document& document, const StructureResult& result, ChunkBodies& bodies)
      : document_(document), json_(document.json), result_(result), bodies_(bodies) {
    // The findings of each chunk, looked up by node while the nodes are written.
    for (const Finding& finding : result.findings.Listed())
      if (finding.node != kNoNode) byNode_.push_back(&finding);
    // Stable, so that the findings of one chunk keep the order they have in the full list. The
    // pointers refer into the result, whose findings must not change while nodes are written.
    std::stable_sort(byNode_.begin(), byNode_.end(),
                     [](const Finding* a, const Finding* b) { return a->node < b->node; });
  }

  // Opens the node's object and writes everything but its children.
  void Begin(uint32_t index) {
    const ChunkNode& node = result_.tree[index];
    // This object, and for a list its children array, stay open until End is called for the same
    // node. The nodes inside are written between the two calls.
    json_.BeginObject();
    json_.Key("offset");
    json_.Unsigned(node.offset);
    json_.Key("id");
    json_.CachedString(node.id, IdAsUtf8(node.id));
    json_.Key("size");
    json_.Unsigned(node.size);
    if (node.IsList()) {
      json_.Key("type");
      json_.CachedString(node.type, IdAsUtf8(node.type));
    }
    Fields(node);
    if (node.body == BodyKind::Text) {
      json_.Key("text");
      json_.String(bodies_.Text(node));
    }
    Entries(node);
    Findings(index);
    if (node.IsList()) {
      json_.Key("children");
      json_.BeginArray();
    }
  }

  void End(uint32_t index) {
    if (result_.tree[index].IsList()) json_.EndArray();
    json_.EndObject();
  }

 private:
  void Fields(const ChunkNode& node) {
    const std::vector<DecodedField> fields = bodies_.Fields(node);
    if (fields.empty()) return;
    json_.Key("fields");
    json_.BeginObject(JsonWriter::Layout::Inline);
    for (const DecodedField& field : fields) {
      // A field's value must directly follow its key, so WriteFieldValue has to write exactly one
      // value for every form.
      json_.Key(field.field->name);
      WriteFieldValue(json_, *field.field, field.raw);
    }
    json_.EndObject();
  }

  void Entries(const ChunkNode& node) {
    const IndexTable table = bodies_.Entries(node);
    if (table.entry == nullptr) return;
    json_.Key("entries");
    json_.BeginArray();
    const std::span<const RecordField> fields = table.entry->fields;
    // An index can hold very many entries, so the text is also flushed from within the walk. The
    // first callback turns false once the output has failed.
    bodies_.ForEachEntry(
        table, [&] { return document_.Flush(false); },
        [&](uint64_t, const IndexEntry& entry) {
          json_.BeginObject(JsonWriter::Layout::Inline);
          // Bounded by kMaxEntryFields as well, the limit on the raw values taken from one entry.
          for (size_t k = 0; k < fields.size() && k < kMaxEntryFields; ++k) {
            json_.Key(fields[k].name);
            WriteFieldValue(json_, fields[k], entry.raw[k]);
          }
          json_.EndObject();
        });
    json_.EndArray();
  }

  void Findings(uint32_t index) {
    // The findings are sorted by node, so those of this chunk stand side by side from here. A
    // chunk with none gets no "findings" member.
    auto first = std::lower_bound(byNode_.begin(), byNode_.end(), index,
                                  [](const Finding* f, uint32_t node) { return f->node < node; });
    if (first == byNode_.end() || (*first)->node != index) return;
    json_.Key("findings");
    json_.BeginArray();
    for (; first != byNode_.end() && (*first)->node == index; ++first) WriteFinding(json_, **first);
    json_.EndArray();
  }

  Document& document_;
  JsonWriter& json_;
  const StructureResult& result_;
  ChunkBodies& bodies_;
  std::vector<const Finding*> byNode_;
};

}  // namespace

bool WriteStructureJson(std::string_view fileName, const StructureResult& result,
                        ChunkBodies& bodies, const JsonOutput& output) {
  Document document(output);
  JsonWriter& json = document.json;
  json.BeginObject();
  json.Key("file");
  json.String(TextAsUtf8(fileName));
  json.Key("size");
  json.Unsigned(result.fileSize);
  json.Key("errors");
  json.Unsigned(result.findings.Errors());
  json.Key("warnings");
  json.Unsigned(result.findings.Warnings());
  json.Key("findings");
  json.BeginArray();
  // This list also holds the findings that belong to no chunk, which appear nowhere else; those of
  // a chunk are written again at its node.
  for (const Finding& finding : result.findings.Listed()) WriteFinding(json, finding);
  json.EndArray();

  json.Key("nodes");
  json.BeginArray();
  NodeWriter nodes(document, result, bodies);
  const ChunkTree& tree = result.tree;
  // The lists whose children are being written, innermost last.
  std::vector<uint32_t> open;
  for (uint32_t i = 0; i < tree.Size() && !document.Failed(); ++i) {
    // Closes the lists that ended before this node. With list 1 inside list 0 and both open, a
    // node whose parent is 0 first closes 1; a node without a parent closes both.
    while (!open.empty() && open.back() != tree[i].parent) {
      nodes.End(open.back());
      open.pop_back();
    }
    nodes.Begin(i);
    if (tree[i].IsList())
      open.push_back(i);
    else
      nodes.End(i);
    document.Flush(false);
  }
  // The lists that reach to the last node are still open here, and are closed from the innermost
  // outwards.
  while (!open.empty()) {
    nodes.End(open.back());
    open.pop_back();
  }
  json.EndArray();
  json.EndObject();
  // Hands on the remainder, however short. After an earlier failure it passes nothing on and
  // returns false.
  return document.Flush(true);
}

}  // namespace brisquen
