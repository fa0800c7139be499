/*
 * Builds CSV text in memory and writes text to disk. TreeCsv and FindingsCsv put together rows of
 * cells, header first, and pass each row to AddRow, which has Cell quote what needs it.
 * WriteWholeFile stands apart: it takes any text and commits the new file only once every byte is
 * written.
 */
#include "shell/StructureCsv.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <span>

#include "platform/NewFile.h"
#include "shell/NumberTexts.h"
#include "shell/TreeColumns.h"

namespace brisquen {

namespace {

// A quote inside is doubled and the whole cell wrapped: a"b becomes "a""b". A cell with none of
// the four characters passes unchanged.
std::string Cell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

void AddRow(std::string& csv, std::span<const std::string> cells) {
  bool first = true;
  for (const std::string& cell : cells) {
    if (!first) csv += ',';
    csv += Cell(cell);
    first = false;
  }
  csv += "\r\n";
}

}  // namespace

std::string TreeCsv(const ChunkTree& tree) {
  // The tree's columns, each as its row says, between a chunk's depth and whether a finding
  // concerns it, which the view shows by the chunk's place and mark rather than in cells.
  std::vector<const CsvColumn*> columns;
  for (const TreeColumn& column : TreeColumns())
    for (const CsvColumn& csvColumn : column.csv) columns.push_back(&csvColumn);
  std::string csv;
  std::vector<std::string> cells{"depth"};
  for (const CsvColumn* column : columns) cells.emplace_back(column->header);
  cells.emplace_back("finding");
  AddRow(csv, cells);
  for (uint32_t n = 0; n < tree.Size(); ++n) {
    const ChunkNode& node = tree[n];
    cells.clear();
    cells.push_back(std::to_string(node.depth));
    // The same list made the header, so each value falls under its own heading.
    for (const CsvColumn* column : columns) cells.push_back(column->text(node));
    cells.emplace_back(node.hasFinding ? "yes" : "");
    AddRow(csv, cells);
  }
  return csv;
}

std::string FindingsCsv(const std::vector<Finding>& findings) {
  std::string csv;
  using Row = std::array<std::string, 5>;
  AddRow(csv, Row{"severity", "kind", "offset", "offset (decimal)", "message"});
  for (const Finding& finding : findings)
    AddRow(csv,
           Row{std::string(SeverityName(finding.severity)), std::string(KindName(finding.kind)),
               PrefixedHex(finding.offset), std::to_string(finding.offset), finding.message});
  return csv;
}

std::string WriteWholeFile(const std::string& target, const std::string& text) {
  NewFile file;
  if (!file.Create(target, true)) return file.Failure();
  for (size_t done = 0; done < text.size();) {
    const ssize_t wrote = ::write(file.Fd(), text.data() + done, text.size() - done);
    // Interrupted before anything was written: the same bytes are tried again. A write shorter
    // than asked only moves done on, and the loop sends the rest.
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) {
      // Taken before Discard, whose own calls may change errno.
      const std::string why = std::strerror(errno);
      file.Discard();
      return why;
    }
    done += static_cast<size_t>(wrote);
  }
  if (!file.Commit()) return file.Failure();
  return {};
}

}  // namespace brisquen
