#include "StructureInput.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "InputFile.h"
#include "structure/StructureJson.h"
#include "structure/StructureReading.h"

using namespace brisquen;

namespace {

[[noreturn]] void Broken(const char* what, size_t size) {
  std::fprintf(stderr, "brisquen structure fuzz: %s (input of %zu bytes)\n", what, size);
  std::abort();
}

void CheckTree(const ChunkTree& tree, uint64_t size) {
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    if (node.offset > size || size - node.offset < 8)
      Broken("a node's header lies past the end", size);
    if (i > 0 && node.offset <= tree[i - 1].offset) Broken("nodes out of order", size);
    if (node.parent == kNoNode) {
      if (node.depth != 0) Broken("a top-level node below the top", size);
      continue;
    }
    const ChunkNode& parent = tree[node.parent];
    if (node.parent >= i || !parent.IsList()) Broken("a node held by no list before it", size);
    if (node.depth != parent.depth + 1) Broken("a node at the wrong depth", size);
    if (node.offset < parent.offset + 12) Broken("a node inside its list's header", size);
    if (tree.ChildAt(node.parent, node.row) != i) Broken("a node not found at its row", size);
  }
}

void CheckFindings(const FindingList& findings, uint64_t size) {
  if (findings.Size() != findings.Total()) Broken("findings counted but not kept", size);
  for (size_t i = 0; i < findings.Size(); ++i) {
    const FindingView finding = findings.At(i);
    if (finding.offset >= size && !(size == 0 && finding.offset == 0))
      Broken("a finding points past the end of the file", size);
    if (finding.message.empty()) Broken("a finding without a message", size);
  }
}

void CheckJson(const std::string& name, const StructureResult& result, size_t size) {
  TByteFile file;
  if (!file.Open(name)) Broken("cannot open the input again", size);
  SizedFile sized(file, result.fileSize);
  ChunkBodies bodies(sized);
  std::string document;
  WriteStructureJson({name, "fuzz"}, result, bodies, [&](std::string_view piece) {
    document += piece;
    return true;
  });
  if (sized.ReadsPastEnd() != 0) Broken("the JSON's bodies read past the end of the file", size);
  if (!nlohmann::json::accept(document)) Broken("the JSON document does not parse", size);
}

}  // namespace

void ReadStructureInput(const uint8_t* data, size_t size) {
  static InputFile input;
  const std::string& name = input.Write(data, size);
  const StructureResult result = ReadStructure(name);
  if (result.end != ReadEnd::Finished) Broken("the reading did not finish", size);
  if (result.readsPastEnd != 0) Broken("the reading asked for bytes past the end", size);
  if (result.fileSize != size) Broken("the reading saw another size", size);
  CheckTree(result.tree, size);
  CheckFindings(result.findings, size);
  CheckJson(name, result, size);

  if (size == 0) return;
  TByteFile file;
  if (!file.Open(name)) Broken("cannot open the input again", size);
  const uint8_t pick = data[size / 2];
  static constexpr int FileFaults::*kFaults[] = {&FileFaults::failReadAt, &FileFaults::failSeekAt,
                                                 &FileFaults::failPositionAt};
  FileFaults faults;
  faults.*kFaults[pick % 3] = 1 + pick / 3;
  file.SetFaults(&faults);
  const StructureResult failing = ReadStructure(file);
  if (failing.readsPastEnd != 0) Broken("a failing reading asked for bytes past the end", size);
  if (failing.end != ReadEnd::Finished && failing.end != ReadEnd::ReadFailed)
    Broken("a failing reading ended neither finished nor failed", size);
  CheckTree(failing.tree, size);
  CheckFindings(failing.findings, size);
}
