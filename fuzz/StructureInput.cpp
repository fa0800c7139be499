/*
 * Runs the structure reading over one input written to a file and aborts at the first broken rule.
 * ReadStructureInput reads the file plainly first, and that result feeds the tree, findings and
 * JSON checks, then serves as the yardstick for readings with a listener and with a stop. A last
 * reading goes through a file that carries a planned fault, and its tree and findings must pass
 * the same checks. The helpers return nothing: a failure leaves through Broken, which does not
 * come back.
 */
#include "StructureInput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "InputFile.h"
#include "checks/StructureReading.h"
#include "platform/FileFaults.h"
#include "reports/StructureJson.h"

using namespace brisquen;

namespace {

[[noreturn]] void Broken(const char* what, size_t size) {
  std::fprintf(stderr, "brisquen structure fuzz: %s (input of %zu bytes)\n", what, size);
  std::abort();
}

// Holds for partial trees too, so stopped and failed readings are checked with it as well as
// finished ones.
void CheckTree(const ChunkTree& tree, uint64_t size) {
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    // The offset is compared first so that the unsigned subtraction cannot wrap. In a file of 20
    // bytes a node at 12 passes with exactly 8 bytes left, and one at 13 fails with 7.
    if (node.offset > size || size - node.offset < 8)
      Broken("a node's header lies past the end", size);
    // Strictly ascending: two nodes at the same offset fail as well.
    if (i > 0 && node.offset <= tree[i - 1].offset) Broken("nodes out of order", size);
    if (node.parent == kNoNode) {
      if (node.depth != 0) Broken("a top-level node below the top", size);
      continue;
    }
    const ChunkNode& parent = tree[node.parent];
    if (node.parent >= i || !parent.IsList()) Broken("a node held by no list before it", size);
    if (node.depth != parent.depth + 1) Broken("a node at the wrong depth", size);
    // A list's header takes 12 bytes (id, size and type), so a list at offset 100 can hold its
    // first chunk at 112 at the earliest.
    if (node.offset < parent.offset + 12) Broken("a node inside its list's header", size);
    if (tree.ChildAt(node.parent, node.row) != i) Broken("a node not found at its row", size);
  }
}

void CheckFindings(const FindingList& findings, uint64_t size) {
  if (findings.Size() != findings.Total()) Broken("findings counted but not kept", size);
  for (size_t i = 0; i < findings.Size(); ++i) {
    const FindingView finding = findings.At(i);
    // An empty file has no byte to point at, so offset 0 is allowed there and nowhere else at the
    // end.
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
  // Documents of the largest inputs (hundreds of thousands of chunks) are counted, not parsed:
  // keeping them would pass the fuzzer's limit on one allocation.
  constexpr size_t kMostParsed = 16 << 20;
  std::string document;
  size_t documentSize = 0;
  WriteStructureJson({name, "fuzz"}, result.View(), bodies, [&](std::string_view piece) {
    // The count goes on past the limit because the failing write below takes its halfway point
    // from it. It only grows, so once a piece is left out no later one is added, and the cut
    // document is not parsed.
    documentSize += piece.size();
    if (documentSize <= kMostParsed) document += piece;
    return true;
  });
  if (sized.ReadsPastEnd() != 0) Broken("the JSON's bodies read past the end of the file", size);
  if (documentSize <= kMostParsed && !nlohmann::json::accept(document))
    Broken("the JSON document does not parse", size);

  // An output that fails part way (a full disk, a closed pipe) ends the writing at once.
  const size_t failAt = documentSize / 2;
  // For a document of 100 bytes the output fails on the piece that brings the total to 51 or more.
  size_t taken = 0;
  bool failed = false;
  const bool written =
      WriteStructureJson({name, "fuzz"}, result.View(), bodies, [&](std::string_view piece) {
        if (failed) Broken("the JSON went on writing after its output failed", size);
        taken += piece.size();
        failed = taken > failAt;
        return !failed;
      });
  if (written != !failed) Broken("a failed JSON output was not reported", size);
}

// Keeps what a host keeps: a copy of the nodes it is told of, and a stop it may ask for.
class MirrorListener : public StructureListener {
 public:
  explicit MirrorListener(std::atomic<bool>* stopAfterFirst) : stop_(stopAfterFirst) {}
  void NodesRead(const ChunkTree& tree, uint32_t first, ReadProgress progress) override {
    // Each batch must start where the last one ended; a gap or a repeat would leave the mirror out
    // of step with the tree.
    if (first != mirror.Size()) Broken("the listener was told of nodes out of turn", 0);
    if (progress.covered > progress.fileSize) Broken("progress past the end of the file", 0);
    for (uint32_t i = first; i < tree.Size(); ++i) mirror.Append(tree[i]);
    if (stop_ != nullptr) stop_->store(true);
  }
  ChunkTree mirror;

 private:
  // Not owned; null for a listener that never asks for a stop.
  std::atomic<bool>* stop_;
};

void CheckHosted(const std::string& name, const StructureResult& plain, size_t size) {
  MirrorListener listener(nullptr);
  ReadOptions options;
  options.listener = &listener;
  const StructureResult hosted = ReadStructure(name, options);
  if (listener.mirror.Size() != hosted.tree.Size() || hosted.tree.Size() != plain.tree.Size())
    Broken("the listener's copy of the tree differs from the result", size);

  // A stop asked for at the first news (or before the reading begins) ends it with a sound tree.
  std::atomic<bool> stop = size % 2 == 0;
  MirrorListener stopping(&stop);
  options.listener = &stopping;
  options.stop = &stop;
  const StructureResult stopped = ReadStructure(name, options);
  // Finished is allowed because the stop may be asked for only with the last nodes.
  if (stopped.end != ReadEnd::Stopped && stopped.end != ReadEnd::Finished)
    Broken("a stopped reading ended neither stopped nor finished", size);
  if (stopped.end == ReadEnd::Stopped && stopped.findings.Size() != 0)
    Broken("a stopped reading made findings", size);
  CheckTree(stopped.tree, size);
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
  CheckHosted(name, result, size);

  if (size == 0) return;
  TByteFile file;
  if (!file.Open(name)) Broken("cannot open the input again", size);
  // A pick of 200 gives 200 % 3 = 2, the position query, and 200 / 3 = 66; with 1000 bytes the
  // offset is 66000 / 86 = 767. The largest step, 85, still lands below the size.
  const uint8_t pick = data[size / 2];
  static constexpr int64_t FileFaults::*kFaults[] = {
      &FileFaults::readCovering, &FileFaults::seekFrom, &FileFaults::positionFrom};
  FileFaults faults;
  // pick / 3 runs from 0 to 85: the offsets it stands for spread over the whole input.
  faults.*kFaults[pick % 3] = static_cast<int64_t>(size * (pick / 3) / 86);
  file.SetFaults(&faults);
  const StructureResult failing = ReadStructure(file);
  if (failing.readsPastEnd != 0) Broken("a failing reading asked for bytes past the end", size);
  // A reading that never touches the planned offset finishes normally.
  if (failing.end != ReadEnd::Finished && failing.end != ReadEnd::ReadFailed)
    Broken("a failing reading ended neither finished nor failed", size);
  CheckTree(failing.tree, size);
  CheckFindings(failing.findings, size);
}
