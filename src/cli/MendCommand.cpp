#include "cli/MendCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <vector>

#include "checks/StructureReading.h"
#include "decoders/TextBytes.h"
#include "frames/FrameCheck.h"
#include "mend/MendPlan.h"
#include "mend/MendedCopy.h"
#include "platform/Format.h"
#include "platform/SameFile.h"
#include "reports/CheckReport.h"

namespace brisquen {

namespace {

constexpr int kMended = 0;
constexpr int kNotRead = 2;
constexpr int kStillWrong = 3;
constexpr int kRefused = 64;

void Say(std::FILE* err, const std::string& text) {
  std::fputs(("brisquen-list: " + text + "\n").c_str(), err);
}

std::string Line(uint64_t offset, std::string_view kind, std::string_view message) {
  std::string line;
  AppendReportLine(line, offset, kind, message);
  return line;
}

// Why a copy may not be written under `name`, or empty.
std::string Refusal(const std::string& name, const std::string& input, bool replace) {
  struct stat existing {};
  if (stat(name.c_str(), &existing) != 0) return {};
  if (IsSameFile(name, input))
    return "will not write '" + VisibleOnTerminal(name) + "': it is the file being mended";
  if (!replace)
    return "will not write '" + VisibleOnTerminal(name) + "': it exists (--force replaces it)";
  return {};
}

class Mending {
 public:
  Mending(const MendRequest& request, std::FILE* out, std::FILE* err)
      : request_(request), out_(out), err_(err) {}

  int Run() {
    TByteFile file;
    std::string why;
    if (!FileExists(request_.input, &why) || !file.Open(request_.input)) {
      Say(err_, "cannot open '" + VisibleOnTerminal(request_.input) +
                    "': " + (why.empty() ? file.OpenFailure() : why));
      return kNotRead;
    }
    // OUT = FILE is wrong usage whatever FILE holds, a file with nothing to mend included.
    if (!request_.output.empty() && IsSameFile(request_.output, request_.input)) {
      Say(err_, Refusal(request_.output, request_.input, true));
      return kRefused;
    }
    // The mending needs the tree, the counts and the findings a report lists, not every one
    // of a file whose index is wrong a million times over.
    StructureResult reading = ReadStructure(file, {.everyFinding = false});
    if (reading.end != ReadEnd::Finished) {
      Say(err_, "cannot read '" + VisibleOnTerminal(request_.input) + "': " + reading.problem);
      return kNotRead;
    }
    if (reading.findings.Total() == 0) {
      Print("nothing to mend\n");
      return kMended;
    }
    const std::vector<uint32_t> forms = AviForms(reading.tree);
    if (forms.empty()) {
      Print("cannot mend: the file holds no RIFF 'AVI ' form\n");
      return kStillWrong;
    }
    if (!request_.output.empty() && !Refused(forms.size())) return kRefused;
    inputFd_ = open(request_.input.c_str(), O_RDONLY | O_CLOEXEC);
    if (inputFd_ < 0) {
      Say(err_, "cannot open '" + VisibleOnTerminal(request_.input) + "': " + std::strerror(errno));
      return kNotRead;
    }
    SizedFile sized(file, reading.fileSize);
    const MendInput input{reading.tree, sized};
    bool notWritten = false, stillWrong = false;
    for (size_t number = 0; number < forms.size(); ++number) {
      if (forms.size() > 1)
        Print(Line(
            reading.tree[forms[number]].offset, "form",
            "RIFF 'AVI ' " + std::to_string(number + 1) + " of " + std::to_string(forms.size())));
      // The copy of the last form is read back without the input's tree beside it.
      const bool last = number + 1 == forms.size();
      const int status = MendForm(input, forms[number], number, [&] {
        if (last) reading.tree = ChunkTree();
      });
      notWritten = notWritten || status == kNotRead;
      stillWrong = stillWrong || status == kStillWrong;
    }
    close(inputFd_);
    // A copy not written outweighs one written with errors.
    return notWritten ? kNotRead : stillWrong ? kStillWrong : kMended;
  }

 private:
  void Print(const std::string& text) { std::fputs(text.c_str(), out_); }

  bool Refused(size_t copies) {
    for (size_t number = 0; number < copies; ++number) {
      const std::string refusal =
          Refusal(MendedCopyName(request_.output, number), request_.input, request_.replace);
      if (!refusal.empty()) {
        Say(err_, refusal);
        return false;
      }
    }
    return true;
  }

  // releaseInput() is called once the input is no longer read, before the copy is read back.
  template <typename ReleaseInput>
  int MendForm(const MendInput& input, uint32_t form, size_t number, ReleaseInput&& releaseInput) {
    MendPlan plan = PlanMend(input, form);
    for (const MendAction& action : plan.actions)
      Print(Line(action.offset, MendActionName(action.kind), action.message));
    if (plan.verdict == MendPlan::Verdict::CannotMend) {
      Print("cannot mend: " + plan.whyNot + "\n");
      return kStillWrong;
    }
    if (request_.output.empty()) {
      Print("plan: " + MendSummary(plan) + "\n");
      return kMended;
    }
    const std::string name = MendedCopyName(request_.output, number);
    const MendWriteResult written = WriteMendedCopy(input, inputFd_, plan, name, request_.replace);
    if (written.end != MendWriteEnd::Written) {
      Say(err_, "cannot write '" + VisibleOnTerminal(name) + "': " + written.problem);
      return kNotRead;
    }
    releaseInput();
    return Verify(name, plan);
  }

  // The copy read back as --check reads it, with --frames as --check --frames does.
  int Verify(const std::string& name, const MendPlan& plan) {
    ReadOptions options;
    options.everyFinding = false;
    if (request_.frames) options.alsoCheck = [](Checking& checking) { CheckFrames(checking); };
    const StructureResult check = ReadStructure(name, options);
    if (check.end != ReadEnd::Finished) {
      Print("the copy '" + VisibleOnTerminal(name) + "' cannot be read back: " + check.problem +
            "\n");
      return kStillWrong;
    }
    if (FrameErrorsOnly(check.findings)) {
      // The user's frames are kept as they are, whether they decode or not: the copy is what
      // the mending makes of the file, and says which of them a player will stumble on.
      Print("mended: " + MendSummary(plan) + "\n");
      Print("the copy '" + VisibleOnTerminal(name) + "' keeps frames that do not decode:\n");
      PrintErrors(check.findings);
      return kStillWrong;
    }
    if (check.findings.Errors() > 0) {
      Print("the copy '" + VisibleOnTerminal(name) + "' still has errors:\n");
      PrintErrors(check.findings);
      return kStillWrong;
    }
    Print("mended: " + MendSummary(plan) + "\n");
    return kMended;
  }

  void PrintErrors(const FindingList& findings) {
    for (const Finding& finding : findings.Listed())
      if (finding.severity == Severity::Error)
        Print(Line(finding.offset, KindName(finding.kind), finding.message));
  }

  static bool FrameErrorsOnly(const FindingList& findings) {
    bool any = false;
    for (const Finding& finding : findings.Listed()) {
      if (finding.severity != Severity::Error) continue;
      if (finding.kind != FindingKind::FrameDamaged) return false;
      any = true;
    }
    return any;
  }

  const MendRequest& request_;
  std::FILE* out_;
  std::FILE* err_;
  int inputFd_ = -1;
};

}  // namespace

int MendFile(const MendRequest& request, std::FILE* out, std::FILE* err) {
  // A file size limit ends a write with an error to report and clean up after, not with a
  // signal that leaves the temporary file to the system.
  std::signal(SIGXFSZ, SIG_IGN);
  return Mending(request, out, err).Run();
}

}  // namespace brisquen
