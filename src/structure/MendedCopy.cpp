/*
 * Creates the new file, has WriteMend fill it through a file sink, and commits it only when the
 * writer reports Written; a failed create or commit puts the file's own failure text into the
 * result.
 */
#include "structure/MendedCopy.h"

#include "platform/NewFile.h"
#include "structure/MendFileSink.h"

namespace brisquen {

MendWriteResult WriteMendedCopy(const MendInput& input, int inputFd, const MendPlan& plan,
                                const std::string& name, bool replace,
                                const MendWriteOptions& options) {
  NewFile copy;
  MendWriteResult result;
  if (!copy.Create(name, replace)) {
    result.problem = copy.Failure();
    return result;
  }
  MendFileSink sink(copy.Fd());
  result = WriteMend(input, inputFd, plan, sink, options);
  if (result.end != MendWriteEnd::Written) return result;  // the copy goes with `copy`
  if (!copy.Commit()) {
    // The writer has already reported Written, so the end has to be changed along with the
    // problem.
    result.end = MendWriteEnd::Failed;
    result.problem = copy.Failure();
  }
  return result;
}

}  // namespace brisquen
