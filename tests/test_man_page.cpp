// The manual page of brisquen-list against what the program knows: its kinds of finding, and
// the chunks whose bodies it decodes as records. Nothing else holds the page's lists to the
// program's tables, and each grows with them.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "checks/Findings.h"
#include "decoders/AviRecords.h"
#include "decoders/CatalogueRows.h"
#include "decoders/ChunkCatalogue.h"

using namespace brisquen;

namespace {

// The page's source, its hyphens unescaped ("\-" as "-").
std::string Page() {
  std::ifstream in(BRISQUEN_LIST_PAGE);
  std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t at = 0; (at = page.find("\\-", at)) != std::string::npos;) page.erase(at, 1);
  return page;
}

// The text from the line `from` up to the next line that begins with `to`.
std::string Part(const std::string& page, std::string_view from, std::string_view to) {
  const size_t begin = page.find("\n" + std::string(from) + "\n");
  if (begin == std::string::npos) return {};
  const size_t end = page.find("\n" + std::string(to), begin + from.size() + 2);
  return page.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// Text as it reads, its lines run together.
std::string Prose(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// A row's id as the page spells it, a stream number's two digits as "##".
std::string PageId(std::string_view pattern) {
  std::string id(pattern);
  for (char& c : id)
    if (c == '?') c = '#';
  return id;
}

// The chunks whose bodies the structure reading decodes as a record, for --json's "fields" and
// short-record findings: the record of the row, a stream's format, an OpenDML index's header.
bool StructureDecodes(const CatalogueRow& row) {
  return row.HoldsRecord() || row.kind == ChunkKind::StreamFormat ||
         row.body == BodyKind::OdmlIndex;
}
// The chunks whose bodies the listing shows as field lines of a record.
bool ListingDecodes(const CatalogueRow& row) {
  return row.kind == ChunkKind::Record || row.kind == ChunkKind::StreamHeader ||
         row.kind == ChunkKind::StreamFormat || row.kind == ChunkKind::IndexHeader;
}

std::set<std::string> IdsOfRows(bool (*decodes)(const CatalogueRow&)) {
  std::set<std::string> ids;
  for (const CatalogueRow& row : ChunkCatalogue())
    if (decodes(row)) ids.insert(PageId(row.pattern));
  return ids;
}

// True where `word` stands in the text with no letter, digit or '#' joined to it.
bool NamesWord(const std::string& text, const std::string& word) {
  const auto joins = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '#'; };
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !joins(text[at - 1])) && (end == text.size() || !joins(text[end]))) return true;
  }
  return false;
}

TEST(ManPage, DescribesEveryKindOfFindingAndNoOther) {
  // Each kind's entry opens with its name and its severity: .BR not-riff " (error)".
  const std::string page = Page();
  ASSERT_FALSE(page.empty()) << BRISQUEN_LIST_PAGE;
  std::set<std::string> described;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(".BR ")) continue;
    const size_t name = line.find(' ', 4);
    if (name == std::string::npos) continue;
    const std::string_view severity = std::string_view(line).substr(name);
    if (severity.starts_with(" \" (error") || severity.starts_with(" \" (warning"))
      described.insert(line.substr(4, name - 4));
  }
  std::set<std::string> kinds;
  for (size_t kind = 0; kind < kFindingKinds; ++kind)
    kinds.insert(std::string(KindName(static_cast<FindingKind>(kind))));
  EXPECT_EQ(described, kinds);
}

TEST(ManPage, NamesEveryChunkWhoseRecordTheProgramDecodes) {
  const std::string page = Page();
  // The JSON document's "fields": "the decoded header of avih, strh, ... and ix##:", exactly.
  const std::string fields = Part(page, ".B fields", ".");
  const std::string opening = "the decoded header of ";
  const size_t begin = fields.find(opening);
  ASSERT_NE(begin, std::string::npos) << fields;
  const std::string list =
      fields.substr(begin + opening.size(), fields.find(':', begin) - begin - opening.size());
  std::set<std::string> listed;
  std::istringstream items(list);
  for (std::string item; items >> item;) {
    if (item.ends_with(',')) item.pop_back();
    if (item != "and") listed.insert(item);
  }
  EXPECT_EQ(listed, IdsOfRows(StructureDecodes));

  // The listing's field lines name each record it shows.
  const std::string fieldLines = Part(page, ".SS Field lines", ".SS");
  for (const std::string& id : IdsOfRows(ListingDecodes))
    EXPECT_TRUE(NamesWord(fieldLines, id)) << id << " in" << fieldLines;
}

TEST(ManPage, GivesTheShortestBodyOfEveryRecord) {
  // "A header body shorter than its record: avih 56 bytes, strh 48, strf 40 for video and 14
  // for audio, dmlh 4, an OpenDML index 24".
  const std::string shortRecord = Prose(Part(Page(), ".BR short-record \" (error)\"", ".TP"));
  ASSERT_FALSE(shortRecord.empty());
  for (const CatalogueRow& row : ChunkCatalogue()) {
    if (!row.HoldsRecord()) continue;
    const std::string shortest = PageId(row.pattern) + " " + std::to_string(row.record->shortest);
    EXPECT_TRUE(NamesWord(shortRecord, shortest)) << shortest;
  }
  for (const StreamFormatRow& format : kStreamFormats) {
    const std::string stream = format.body == BodyKind::VideoFormat ? "video" : "audio";
    EXPECT_NE(shortRecord.find(std::to_string(format.record->shortest) + " for " + stream),
              std::string::npos)
        << format.streamType;
  }
  EXPECT_NE(shortRecord.find("an OpenDML index " + std::to_string(kIndexHeaderSize)),
            std::string::npos);
}

}  // namespace
