#pragma once
// How a structure reading is asked for and how it ends: the options the tree reader and the
// checks after it take, the listener that sees the tree grow, and the end it comes to.
//
// Threads: a reading may run on any thread; it uses a file of its own and touches nothing
// shared but the stop flag, which any thread may set, and the listener, which it calls on
// its own thread. Nothing here depends on widgets.

#include <atomic>
#include <cstdint>

#include "tree/ChunkTree.h"

namespace brisquen {

struct ReadProgress {
  uint64_t covered = 0;  // bytes of the file read or stepped over so far, from its start
  uint64_t fileSize = 0;
};

class StructureListener {
 public:
  virtual ~StructureListener() = default;
  // Called on the reading's thread while the reading waits for it to return, every few tens of
  // milliseconds while there is news, and once more at the end: the nodes from `first` to the
  // end of `tree` are new since the last call (none when only the progress moved). Copy what
  // is needed (ChunkTree::Append takes a node of another tree); the tree belongs to the
  // reading and is touched by it again as soon as the call returns. When the reading ends,
  // its result's tree holds the same nodes, the chunks that findings concern marked.
  virtual void NodesRead(const ChunkTree& tree, uint32_t first, ReadProgress progress) = 0;
};

struct ReadOptions {
  // When set (from any thread), the reading ends at its next step: the next chunk header, the
  // next block of bytes stepped over, the next block of index entries checked.
  const std::atomic<bool>* stop = nullptr;
  StructureListener* listener = nullptr;
  // Runs the checks once the tree is read.
  bool check = true;
  // Keeps every finding (FindingList::At), not only the first of each kind that a report for
  // people lists (FindingList::Listed): each costs 40 bytes and its message.
  bool everyFinding = true;
};

enum class ReadEnd {
  Finished,   // the tree reaches the end of the file, and the findings are made
  Stopped,    // the stop flag ended it: the tree holds what was read, there are no findings
  NotOpened,  // the file could not be opened
  ReadFailed  // a read failed (or the file shrank): the tree holds what was read before
};

}  // namespace brisquen
