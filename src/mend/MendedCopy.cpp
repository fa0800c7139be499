/*
 * Runs the plan's writer into a new file, which takes its name only after the sink has finished,
 * the caller's `accept` (if set) has agreed and the commit has succeeded, in that order.
 */
#include "mend/MendedCopy.h"

#include "mend/MendFileSink.h"
#include "platform/NewFile.h"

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
  result.written = sink.Written();
  result.shared = sink.Shared();
  // Finishing comes before `accept`, so a copy whose last step failed is reported as Failed and is
  // not read back.
  if (result.end == MendWriteEnd::Written && !sink.Finish()) {
    result.end = MendWriteEnd::Failed;
    result.problem = sink.Failure();
  }
  if (result.end != MendWriteEnd::Written) return result;  // the copy goes with `copy`
  if (options.accept && !options.accept(copy.ReadPath())) {
    result.end = MendWriteEnd::Refused;
    return result;
  }
  if (!copy.Commit()) {
    result.end = MendWriteEnd::Failed;
    result.problem = copy.Failure();
  }
  return result;
}

std::string MendedCopyName(const std::string& output, size_t number) {
  if (number == 0) return output;
  const size_t slash = output.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A dot counts only after the name's first character: "out.avi" with number 1 gives "out-2.avi",
  // but "/a.b/out" gives "/a.b/out-2" and ".avi" gives ".avi-2".
  size_t dot = output.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) dot = output.size();
  return output.substr(0, dot) + "-" + std::to_string(number + 1) + output.substr(dot);
}

}  // namespace brisquen
