#pragma once
// Writes a mended copy as its plan says, in one sequential pass: every RIFF and LIST with the
// size of what it holds, header chunks copied with their patched fields, the kept chunks of
// 'movi' copied byte for byte in runs as long as the input has them side by side, then the new
// idx1. The bytes go to a sink, so that a file, a test's failing disk or a counter can take them.
//
// A window runs it on a worker thread: `stop` ends it at the next chunk or piece copied, and
// `progress` is called on that thread after each piece. Memory does not grow with the copy.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "mend/CopyPlan.h"
#include "mend/MendInput.h"

namespace brisquen {

// Where a copy's bytes go, in order. Each call is false when the bytes could not be written
// (or, for Copy, read), and the writing ends there.
class MendSink {
 public:
  virtual ~MendSink() = default;
  virtual bool Write(const unsigned char* bytes, size_t count) = 0;
  // The `count` bytes of the input file `inputFd` at `offset`.
  virtual bool Copy(int inputFd, uint64_t offset, uint64_t count) = 0;
  // What went wrong, in plain words, after a false.
  virtual std::string Failure() const = 0;
  // Told, once the copy is written, of each place of it that its reading back reads (a kept
  // chunk's header), in order: a sink whose bytes there are not in memory may fetch them.
  virtual void WillBeRead(uint64_t /*offset*/) {}
};

struct MendWriteOptions {
  const std::atomic<bool>* stop = nullptr;
  std::function<void(uint64_t written, uint64_t total)> progress;
  // For a copy written to a file: reads the whole copy at `path` before it takes its name. A
  // false leaves nothing, and the writing ends Refused.
  std::function<bool(const std::string& path)> accept = nullptr;
};

enum class MendWriteEnd { Written, Stopped, TooLarge, Failed, Refused };

struct MendWriteResult {
  MendWriteEnd end = MendWriteEnd::Failed;
  std::string problem;  // for TooLarge and Failed
  uint64_t size = 0;    // of the copy
  // Of a copy written to a file: the bytes written, and those that share the input's blocks
  // (the rest of its size is holes).
  uint64_t written = 0;
  uint64_t shared = 0;
};

// `inputFd` reads the same file as `input` (its own descriptor: the copies read at offsets).
MendWriteResult WriteMend(const MendInput& input, int inputFd, const MendPlan& plan, MendSink& sink,
                          const MendWriteOptions& options = {});

}  // namespace brisquen
