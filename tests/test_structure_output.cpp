// What the structure reading shows of a chunk's body (fields, texts, index entries), decoded on
// demand, and the JSON document that carries all of it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AviFixtures.h"
#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "reports/JsonWriter.h"
#include "reports/StructureJson.h"
#include "tree/ChunkBodies.h"

using namespace brisquen;
using namespace riff;

namespace {

struct Decoded : DecodedFile {
  using DecodedFile::DecodedFile;
  const ChunkNode& At(uint64_t offset) const {
    const uint32_t index = result.tree.FindAt(offset);
    if (index == kNoNode) throw std::out_of_range("no chunk at " + std::to_string(offset));
    return result.tree[index];
  }
};

std::vector<std::string> FieldTexts(ChunkBodies& bodies, const ChunkNode& node) {
  std::vector<std::string> texts;
  for (const DecodedField& field : bodies.Fields(node)) {
    std::string text(field.field->name);
    text += ": ";
    AppendFieldValue(text, *field.field, field.raw);
    texts.push_back(text);
  }
  return texts;
}

TEST(ChunkBodies, DecodesTheRecordOfEachKnownHeader) {
  Decoded sound(avi::SoundAvi({.strf = avi::BitmapInfo().substr(0, 10)}));
  EXPECT_EQ(FieldTexts(*sound.bodies, sound.At(24))[0], "dwMicroSecPerFrame: 40000 .. 25.0fps");
  EXPECT_EQ(FieldTexts(*sound.bodies, sound.At(100)).size(), 17u);
  // A short body gives the fields it holds whole.
  EXPECT_EQ(FieldTexts(*sound.bodies, sound.At(164)),
            (std::vector<std::string>{"biSize: 40", "biWidth: 32"}));
  // A frame has no record; the frames of this file begin at 194.
  EXPECT_TRUE(FieldTexts(*sound.bodies, sound.At(194)).empty());

  Decoded odml(avi::OpenDmlStandIn());
  EXPECT_EQ(FieldTexts(*odml.bodies, odml.At(304)), (std::vector<std::string>{"dwTotalFrames: 6"}));
  // An index of indexes and an index of chunks open with headers of their own.
  EXPECT_EQ(FieldTexts(*odml.bodies, odml.At(212)).back(), "dwChunkId: 00dc");
  EXPECT_EQ(FieldTexts(*odml.bodies, odml.At(600)).back(), "qwBaseOffset: 00000238");
}

TEST(ChunkBodies, ReadsTextsAsUtf8WhereTheyAreAndAsWindows1252Elsewhere) {
  Decoded info(
      Riff("AVI ", List("INFO", Chunk("INAM", "Gr\xC3\xBC\xC3\x9F") + Chunk("ICMT", "Gr\xFC\xDF") +
                                    Chunk("IART", std::string("cut\0here", 8)) +
                                    Chunk("ISFT", "\x80 \x81") + Chunk("ICOP", ""))));
  std::vector<std::string> texts;
  for (uint32_t i = 0; i < info.result.tree.Size(); ++i)
    if (info.result.tree[i].body == BodyKind::Text)
      texts.push_back(info.bodies->Text(info.result.tree[i]));
  EXPECT_EQ(texts, (std::vector<std::string>{"Grüß", "Grüß", "cut", "\u20AC \u0081", ""}));
}

std::vector<std::vector<uint64_t>> EntryValues(ChunkBodies& bodies, const ChunkNode& node,
                                               size_t fields) {
  const IndexTable table = bodies.Entries(node);
  std::vector<IndexEntry> entries(table.count + 1);
  entries.resize(bodies.ReadEntries(table, 0, entries));
  std::vector<std::vector<uint64_t>> values;
  for (const IndexEntry& entry : entries) {
    values.push_back({entry.position});
    for (size_t k = 0; k < fields; ++k) values.back().push_back(entry.raw[k]);
  }
  return values;
}

TEST(ChunkBodies, ReadsTheEntriesOfEveryKindOfIndex) {
  const uint64_t dc = 0x63643030;  // "00dc"
  Decoded sound(avi::SoundAvi());
  EXPECT_EQ(EntryValues(*sound.bodies, sound.At(248), 4),
            (std::vector<std::vector<uint64_t>>{{256, dc, 0x10, 4, 4}, {272, dc, 0x10, 16, 3}}));
  Decoded odml(avi::OpenDmlStandIn());
  EXPECT_EQ(EntryValues(*odml.bodies, odml.At(212), 3),
            (std::vector<std::vector<uint64_t>>{
                {244, 600, 48, 2}, {260, 740, 48, 2}, {276, 840, 48, 2}}));
  // dwSize and the key frame bit share a word.
  EXPECT_EQ(
      EntryValues(*odml.bodies, odml.At(600), 3),
      (std::vector<std::vector<uint64_t>>{{632, 12, 6, 6}, {640, 26, 0x80000006, 0x80000006}}));

  // nEntriesInUse beyond the room the chunk has gives the entries it has room for; a field
  // index (three words an entry) steps over its third word.
  const std::string fieldIndex = Le16(3) + std::string{0, 1} + Le32(9) + "00dc" + Zeros(12) +
                                 Le32(8) + Le32(1) + Le32(0) + Le32(20) + Le32(2) + Le32(0);
  Decoded fields(Riff("AVI ", Chunk("ix00", fieldIndex)));
  const IndexTable table = fields.bodies->Entries(fields.At(12));
  EXPECT_EQ(table.kind, IndexTable::Kind::StandardIndex);
  EXPECT_EQ(table.inUse, 9u);
  EXPECT_EQ(table.room, 2u);
  EXPECT_EQ(EntryValues(*fields.bodies, fields.At(12), 2),
            (std::vector<std::vector<uint64_t>>{{44, 8, 1}, {56, 20, 2}}));
}

std::string JsonOf(Decoded& decoded, std::string_view name = "f.avi", size_t* pieces = nullptr,
                   bool oneLine = false) {
  std::string document;
  EXPECT_TRUE(WriteStructureJson({name, "1.2.3", oneLine}, decoded.result.View(), *decoded.bodies,
                                 [&](std::string_view piece) {
                                   document += piece;
                                   if (pieces != nullptr) ++*pieces;
                                   return true;
                                 }));
  return document;
}

TEST(StructureJson, EscapesWhatTheFileHolds) {
  // An id with a quote and a backslash (ids are printable, or no chunk), a list type with a
  // control character and a byte of Windows-1252, and texts with controls and quotes: DEL and
  // CSI (U+009B) in UTF-8, and U+0081 from a text in Windows-1252.
  Decoded odd(Riff("AVI ", Chunk("a\"\\ ", "") + List("\x01\x80\"\\", "") +
                               List("INFO", Chunk("INAM", "say \"hi\"\tand \x1B[2J") +
                                                Chunk("ICMT",
                                                      "\x7F \xC2\x9B"
                                                      "2J") +
                                                Chunk("ISFT", "\x81\xFC"))));
  const std::string document = JsonOf(odd, "name \"with\" quotes");
  const nlohmann::json json = nlohmann::json::parse(document);
  EXPECT_EQ(json["file"], "name \"with\" quotes");
  const nlohmann::json& form = json["nodes"][0];
  EXPECT_EQ(form["type"], "AVI ");
  EXPECT_EQ(form["children"][0]["id"], "a\"\\ ");
  EXPECT_EQ(form["children"][1]["type"], "\u0001\u20AC\"\\");
  const nlohmann::json& info = form["children"][2]["children"];
  EXPECT_EQ(info[0]["text"], "say \"hi\"\tand \u001B[2J");
  EXPECT_EQ(info[1]["text"], "\u007F \u009B2J");
  EXPECT_EQ(info[2]["text"], "\u0081\u00FC");
  // A terminal acts on DEL and the C1 controls: the document holds them only as escapes.
  for (const char* raw : {"\x7F", "\xC2\x9B", "\xC2\x81"})
    EXPECT_EQ(document.find(raw), std::string::npos) << raw;
  EXPECT_NE(document.find(R"("\u007f \u009b2J")"), std::string::npos);
  EXPECT_NE(document.find("\"\\u0081\xC3\xBC\""), std::string::npos);
  // A byte that is not UTF-8 would be a fault of ours: the document stays whole all the same.
  EXPECT_EQ(JsonQuoted("a\xFF"), "\"a\xEF\xBF\xBD\"");
  // So does it on the controls of a text's direction, which turn round what follows them; the
  // characters beside them stay.
  const std::string turned =
      "txt.\xE2\x80\xAE"
      "exe \xD8\x9C\xE2\x81\xA9 \xE2\x80\x8D\xE2\x82\xAC";
  EXPECT_EQ(JsonQuoted(turned), "\"txt.\\u202eexe \\u061c\\u2069 \xE2\x80\x8D\xE2\x82\xAC\"");
  EXPECT_EQ(nlohmann::json::parse(JsonQuoted(turned)), turned);
}

TEST(StructureJson, CarriesEveryNodeFieldEntryAndFinding) {
  Decoded damaged(avi::Patched(avi::OpenDmlStandIn(), 784, Le32(7 | 0x80000000u)));
  const nlohmann::json json = nlohmann::json::parse(JsonOf(damaged));
  EXPECT_EQ(json["size"], damaged.result.fileSize);
  EXPECT_EQ(json["errors"], 1);
  EXPECT_EQ(json["warnings"], 0);
  ASSERT_EQ(json["findings"].size(), 1u);
  EXPECT_EQ(json["findings"][0]["kind"], "odml-index-entry");
  EXPECT_EQ(json["findings"][0]["severity"], "error");
  EXPECT_EQ(json["findings"][0]["offset"], 780);

  size_t nodes = 0;
  std::vector<const nlohmann::json*> pending{&json["nodes"]};
  const nlohmann::json* ix = nullptr;
  while (!pending.empty()) {
    const nlohmann::json* list = pending.back();
    pending.pop_back();
    for (const nlohmann::json& node : *list) {
      ++nodes;
      if (node["offset"] == 740) ix = &node;
      if (node.contains("children")) pending.push_back(&node["children"]);
    }
  }
  EXPECT_EQ(nodes, damaged.result.tree.Size());
  ASSERT_NE(ix, nullptr);
  EXPECT_EQ((*ix)["fields"]["qwBaseOffset"], 708);
  EXPECT_EQ((*ix)["entries"][1],
            nlohmann::json::parse(R"({"dwOffset": 26, "dwSize": 7, "keyFrame": false})"));
  EXPECT_EQ((*ix)["findings"][0]["offset"], 780);
  EXPECT_EQ(json["nodes"][0]["children"][0]["children"][0]["fields"]["dwFlags"], 16);
}

TEST(StructureJson, StreamsLargeIndexesInPiecesAndStopsWhenTheOutputFails) {
  avi::Parts parts;
  parts.movi.assign(30000, {"01wb", "pcm!"});
  parts.length = 0;
  parts.totalFrames = 0;
  Decoded large(avi::SoundAvi(parts));
  size_t pieces = 0;
  const nlohmann::json json = nlohmann::json::parse(JsonOf(large, "f.avi", &pieces));
  EXPECT_GT(pieces, 4u);
  EXPECT_EQ(json["nodes"][0]["children"][2]["entries"].size(), 30000u);

  // Findings of one chunk go out in pieces too: here 1.3 MB of them.
  FindingList findings;
  const std::string message(200, 'm');
  for (int i = 0; i < 5000; ++i)
    findings.Add(FindingKind::IndexEntry, Severity::Error, 300, large.result.tree.FindAt(212),
                 [&] { return message; });
  findings.Finish();
  large.result.findings = std::move(findings);
  size_t largest = 0;
  EXPECT_TRUE(WriteStructureJson({"f.avi", "1.2.3"}, large.result.View(), *large.bodies,
                                 [&](std::string_view piece) {
                                   largest = std::max(largest, piece.size());
                                   return true;
                                 }));
  EXPECT_LT(largest, 1024 * 1024u);

  int calls = 0;
  EXPECT_FALSE(WriteStructureJson({"f.avi", "1.2.3"}, large.result.View(), *large.bodies,
                                  [&](std::string_view) {
                                    ++calls;
                                    return false;
                                  }));
  EXPECT_EQ(calls, 1);
}

TEST(StructureJson, GivesScriptsItsFormatVersionAndEveryFindingWithItsChunkAndNumbers) {
  // The sound AVI with findings made here, so that every member of a finding is set somewhere:
  // twelve of one kind, more than a report for people lists one by one.
  Decoded sound(avi::SoundAvi());
  const ChunkTree& tree = sound.result.tree;
  FindingList findings;
  findings.Add(FindingKind::NotAvi, Severity::Warning, 8, kNoNode, [] { return "form"; });
  findings.Add(FindingKind::FrameCount, Severity::Warning, 24, tree.FindAt(24),
               [] { return "frames"; }, {.expected = 7, .found = 2});
  for (uint64_t i = 0; i < 12; ++i)
    findings.Add(FindingKind::IndexEntry, Severity::Error, 256 + 16 * i, tree.FindAt(248),
                 [] { return "entry"; }, {.entry = i, .target = 4096 + i});
  findings.Finish();
  sound.result.findings = std::move(findings);
  const nlohmann::json json = nlohmann::json::parse(JsonOf(sound));

  struct Member {
    const char* pointer;
    const char* value;
  };
  const Member members[] = {
      {"/format", "1"},
      {"/version", R"("1.2.3")"},
      {"/errors", "12"},
      {"/warnings", "2"},
      {"/findings/0",
       R"({"kind": "not-avi", "severity": "warning", "offset": 8, "message": "form"})"},
      {"/findings/1", R"({"kind": "frame-count", "severity": "warning", "offset": 24,
                          "node": 24, "expected": 7, "found": 2, "message": "frames"})"},
      {"/findings/13", R"({"kind": "index-entry", "severity": "error", "offset": 432,
                           "node": 248, "entry": 11, "target": 4107, "message": "entry"})"},
      // A chunk's findings are those of the list above that concern it.
      {"/nodes/0/children/0/children/0/findings/0/node", "24"},
      {"/nodes/0/children/2/findings/11/entry", "11"},
      // A record within a record is an object of its own.
      {"/nodes/0/children/0/children/1/children/0/fields/rcFrame",
       R"({"left": 0, "top": 0, "right": 32, "bottom": 24})"},
  };
  for (const Member& member : members)
    EXPECT_EQ(json.at(nlohmann::json::json_pointer(member.pointer)),
              nlohmann::json::parse(member.value))
        << member.pointer;
  EXPECT_EQ(json["findings"].size(), 14u);
  EXPECT_EQ(json["nodes"][0]["children"][2]["findings"].size(), 12u);
  EXPECT_FALSE(json["nodes"][0]["children"][0]["children"][1]["children"][0]["fields"].contains(
      "rcFrame.Left"));
}

TEST(StructureJson, WritesADocumentOnOneLineAndOneForAFileThatCannotBeRead) {
  Decoded sound(avi::SoundAvi());
  const std::string line = JsonOf(sound, "f.avi", nullptr, true);
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  EXPECT_TRUE(line.ends_with("}\n"));
  EXPECT_EQ(nlohmann::json::parse(line), nlohmann::json::parse(JsonOf(sound)));

  for (const bool oneLine : {false, true}) {
    std::string document;
    EXPECT_TRUE(WriteJsonError({"gone.avi", "1.2.3", oneLine}, "No such file or directory",
                               [&](std::string_view piece) {
                                 document += piece;
                                 return true;
                               }));
    EXPECT_EQ(document, oneLine ? "{\"format\": 1, \"version\": \"1.2.3\", \"file\": \"gone.avi\", "
                                  "\"error\": \"No such file or directory\"}\n"
                                : "{\n  \"format\": 1,\n  \"version\": \"1.2.3\",\n  \"file\": "
                                  "\"gone.avi\",\n  \"error\": \"No such file or directory\"\n}\n");
  }
}

// A RIFF form holding `lists` LISTs, each inside the one before, the innermost holding one
// chunk: the RIFF at depth 0 and offset 0, the LIST at depth k at offset 12 k.
std::string Nested(int lists) {
  std::string body = Chunk("00dc", "ab");
  for (int i = 0; i < lists; ++i) body = List("abcd", body);
  return Riff("AVI ", body);
}

TEST(StructureJson, NestsListsSixtyFourDeepAndWritesDeeperChunksInTheLastWithTheirDepth) {
  Decoded deep(Nested(100));
  const nlohmann::json json = nlohmann::json::parse(JsonOf(deep));
  int nesting = 0;
  const nlohmann::json* node = &json["nodes"][0];
  const nlohmann::json* last = nullptr;
  while (node->contains("children")) {
    last = &(*node)["children"];
    node = &last->front();
    ++nesting;
  }
  EXPECT_EQ(nesting, 64);  // the RIFF form and 63 LISTs
  // The last list that nests holds the LIST at depth 64, and every chunk deeper than it.
  ASSERT_EQ(last->size(), 38u);
  EXPECT_EQ((*last)[0]["offset"], 12 * 64);
  EXPECT_FALSE((*last)[0].contains("depth"));
  EXPECT_EQ((*last)[1]["depth"], 65);
  EXPECT_EQ((*last)[1]["parent"], 12 * 64);
  EXPECT_EQ(last->back()["id"], "00dc");
  EXPECT_EQ(last->back()["depth"], 101);
  EXPECT_EQ(last->back()["parent"], 12 * 100);
  // A finding says where the nesting was cut, at the first chunk written out of its list.
  ASSERT_EQ(json["findings"].size(), 1u);
  EXPECT_EQ(json["findings"][0]["kind"], "deep-nesting");
  EXPECT_EQ(json["findings"][0]["offset"], 12 * 65);
  EXPECT_EQ(json["findings"][0]["found"], 101);
  EXPECT_EQ((*last)[1]["findings"][0]["kind"], "deep-nesting");

  // A chunk inside 64 lists (the RIFF form and 63 LISTs) is not cut, and nothing is said.
  Decoded shallow(Nested(63));
  EXPECT_EQ(nlohmann::json::parse(JsonOf(shallow))["findings"].size(), 0u);
}

}  // namespace
