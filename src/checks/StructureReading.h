#pragma once
// The structure reading of a file: its real RIFF tree and what is wrong with it. This is the
// boundary that the command line's --check and --json and the structure window use.
//
// Threads and options: tree/ReadOptions.h.
//
// Cost: the reader reads chunk headers and, for a few headers, the first bytes of their body;
// never frames. The checks read the record bodies and the index tables. Memory follows the
// number of chunks (40 bytes a node), not the size of the file.

#include <cstdint>
#include <functional>
#include <string>

#include "checks/Findings.h"
#include "platform/ByteFile.h"
#include "tree/ChunkTree.h"
#include "tree/ReadOptions.h"

namespace brisquen {

// What a finished reading says of a file, wherever its tree and findings are kept: the
// structure window keeps a tree of its own beside the reading's findings.
struct ReadingView {
  uint64_t fileSize;
  const ChunkTree& tree;
  const FindingList& findings;
};

struct StructureResult {
  ReadEnd end = ReadEnd::NotOpened;
  std::string problem;  // for NotOpened and ReadFailed: what went wrong, in plain words
  uint64_t fileSize = 0;
  ChunkTree tree;
  FindingList findings;
  uint64_t readsPastEnd = 0;  // requests beyond the file's end: a fault of the reading if any

  ReadingView View() const { return {fileSize, tree, findings}; }
};

struct Checking;
// More checks once the structure's checks are done, before the findings are finished: the
// frame check of src/frames, which the structure's checks know nothing of.
using MoreChecks = std::function<void(Checking&)>;

// Reads the named file. The tree is the result's; its findings mark its nodes.
StructureResult ReadStructure(const std::string& path, const ReadOptions& options = {},
                              const MoreChecks& alsoCheck = {});
// The same on a file that the caller has opened.
StructureResult ReadStructure(TByteFile& file, const ReadOptions& options = {},
                              const MoreChecks& alsoCheck = {});

}  // namespace brisquen
