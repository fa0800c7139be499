/*
 * Turns fixture bytes into a structure reading by way of a file on disk, then flattens the tree
 * and the findings in their own order, so a test can compare whole lists.
 */
#include "StructureTestSupport.h"

#include "decoders/TextBytes.h"

using namespace brisquen;

StructureResult ReadBytes(TestFiles& files, std::string_view bytes, const ReadOptions& options) {
  // DecodedFile reopens the file by this same name, so the two must stay alike.
  return ReadStructure(files.Write("structure.avi", bytes), options);
}

std::vector<std::string> TreeLines(const ChunkTree& tree) {
  std::vector<std::string> lines;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    // Depth 1, offset 12, id idx1 and size 160 give "  12 idx1 160".
    std::string line(2 * node.depth, ' ');
    line += std::to_string(node.offset) + " " + IdAsUtf8(node.id) + " " + std::to_string(node.size);
    if (node.IsList()) line += " " + IdAsUtf8(node.type);
    if (node.badSize) line += " (bad size)";
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> FindingLines(const FindingList& findings) {
  std::vector<std::string> lines;
  for (const Finding& finding : findings.Listed())
    lines.push_back(std::string(KindName(finding.kind)) + "@" + std::to_string(finding.offset));
  return lines;
}
