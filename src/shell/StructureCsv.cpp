#include "shell/StructureCsv.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "platform/NewFile.h"
#include "shell/NumberTexts.h"
#include "shell/TreeCellTexts.h"

namespace brisquen {

namespace {

std::string Cell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

void AddRow(std::string& csv, std::initializer_list<std::string> cells) {
  bool first = true;
  for (const std::string& cell : cells) {
    if (!first) csv += ',';
    csv += Cell(cell);
    first = false;
  }
  csv += "\r\n";
}

std::string Hex(uint64_t offset) {
  return "0x" + OffsetText(offset).toStdString();
}

}  // namespace

std::string TreeCsv(const ChunkTree& tree) {
  std::string csv;
  AddRow(csv,
         {"depth", "id", "type", "offset", "offset (decimal)", "size", "size (hex)", "finding"});
  for (uint32_t n = 0; n < tree.Size(); ++n) {
    const ChunkNode& node = tree[n];
    AddRow(csv, {std::to_string(node.depth), IdText(node.id).toStdString(),
                 node.type != 0 ? IdText(node.type).toStdString() : std::string(), Hex(node.offset),
                 std::to_string(node.offset), std::to_string(node.size), Hex(node.size),
                 node.hasFinding ? "yes" : ""});
  }
  return csv;
}

std::string FindingsCsv(const std::vector<Finding>& findings) {
  std::string csv;
  AddRow(csv, {"severity", "kind", "offset", "offset (decimal)", "message"});
  for (const Finding& finding : findings)
    AddRow(csv, {std::string(SeverityName(finding.severity)), std::string(KindName(finding.kind)),
                 Hex(finding.offset), std::to_string(finding.offset), finding.message});
  return csv;
}

std::string WriteWholeFile(const std::string& target, const std::string& text) {
  NewFile file;
  if (!file.Create(target, true)) return file.Failure();
  for (size_t done = 0; done < text.size();) {
    const ssize_t wrote = ::write(file.Fd(), text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) {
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
