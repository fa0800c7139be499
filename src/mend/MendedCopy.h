#pragma once
// A mended copy written to a file of its own: the plan's bytes into a temporary file in the
// folder of `name`, which takes the name only when it is whole and flushed. A stop, a failing
// write or a failing read leaves nothing under either name.
//
// The structure window runs it on a worker thread after showing the plan: `options.stop` is
// its Cancel, `options.progress` its progress bar (called on the worker thread).

#include <string>

#include "mend/MendWriter.h"

namespace brisquen {

// `inputFd` reads the input at offsets (a descriptor of its own). Written, Stopped, TooLarge,
// Failed (with the problem in plain words) or Refused by `options.accept`.
MendWriteResult WriteMendedCopy(const MendInput& input, int inputFd, const MendPlan& plan,
                                const std::string& name, bool replace,
                                const MendWriteOptions& options = {});

// The name of the n-th copy (from 0) of a file of joined files: OUT, then OUT with -2, -3...
// before its extension.
std::string MendedCopyName(const std::string& output, size_t number);

}  // namespace brisquen
