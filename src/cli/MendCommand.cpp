#include "cli/MendCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <vector>

#include "cli/CheckReport.h"
#include "platform/Format.h"
#include "platform/PendingFiles.h"
#include "platform/SameFile.h"
#include "structure/MendPlan.h"
#include "structure/MendedCopy.h"
#include "structure/StructureReading.h"
#include "structure/TextBytes.h"

namespace brisquen {

namespace {

constexpr int kMended = 0;
constexpr int kNotRead = 2;
constexpr int kStillWrong = 3;
constexpr int kRefused = 64;

std::string Visible(std::string_view text) {
  std::string visible;
  AppendVisible(visible, TextAsUtf8(text));
  return visible;
}

void Say(std::FILE* err, const std::string& text) {
  std::fputs(("brisquen-list: " + text + "\n").c_str(), err);
}

std::string Line(uint64_t offset, std::string_view kind, std::string_view message) {
  std::string line;
  AppendReportLine(line, offset, kind, message);
  return line;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Why a copy may not be written under `name`, or empty: asked before a byte is written, so
// that a copy is not made only to find that it cannot take its name.
std::string Refusal(const std::string& name, const std::string& input, bool replace) {
  const std::string refused = "will not write '" + Visible(name) + "': ";
  struct stat folder {};
  const std::string folderName = FolderOf(name);
  if (stat(folderName.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
    return refused + "its folder '" + Visible(folderName) + "' does not exist";
  if (access(folderName.c_str(), W_OK | X_OK) != 0)
    return refused + "its folder '" + Visible(folderName) + "' cannot be written to (" +
           std::strerror(errno) + ")";
  struct stat existing {};
  if (lstat(name.c_str(), &existing) != 0) return {};
  if (IsSameFile(name, input)) return refused + "it is the file being mended";
  struct stat target {};
  const bool leads = stat(name.c_str(), &target) == 0;
  if (S_ISLNK(existing.st_mode) && !leads) return refused + "it is a link to nothing";
  if (leads && S_ISDIR(target.st_mode)) return refused + "it is a folder";
  if (!replace) return refused + "it exists (--force replaces it)";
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
      Say(err_, "cannot open '" + Visible(request_.input) +
                    "': " + (why.empty() ? file.OpenFailure() : why));
      return kNotRead;
    }
    const StructureResult reading = ReadStructure(file);
    if (reading.end != ReadEnd::Finished) {
      Say(err_, "cannot read '" + Visible(request_.input) + "': " + reading.problem);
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
      Say(err_, "cannot open '" + Visible(request_.input) + "': " + std::strerror(errno));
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
      const int status = MendForm(input, forms[number], number);
      notWritten = notWritten || status == kNotRead;
      if (notWritten) break;
      stillWrong = stillWrong || status == kStillWrong;
    }
    close(inputFd_);
    if (notWritten) {
      // Some copies of a joined file without the others are not what was asked for.
      for (const std::string& name : names_) std::remove(name.c_str());
      return kNotRead;
    }
    return stillWrong ? kStillWrong : kMended;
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

  int MendForm(const MendInput& input, uint32_t form, size_t number) {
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
    std::vector<std::string> wrong;
    MendWriteOptions options;
    options.accept = [&](const std::string& path) {
      wrong = ErrorsOf(path);
      return wrong.empty();
    };
    const MendWriteResult written =
        WriteMendedCopy(input, inputFd_, plan, name, request_.replace, options);
    if (written.end == MendWriteEnd::Refused) {
      Print("cannot mend: the copy would still have errors:\n");
      for (const std::string& line : wrong) Print(line);
      return kStillWrong;
    }
    if (written.end != MendWriteEnd::Written) {
      Say(err_, "cannot write '" + Visible(name) + "': " + written.problem);
      return kNotRead;
    }
    names_.push_back(name);
    Print("mended: " + MendSummary(plan) + "\n");
    return kMended;
  }

  // The errors of a copy read back as --check reads it, each a line.
  static std::vector<std::string> ErrorsOf(const std::string& path) {
    const StructureResult check = ReadStructure(path);
    if (check.end != ReadEnd::Finished) return {"it cannot be read back: " + check.problem + "\n"};
    std::vector<std::string> lines;
    for (const Finding& finding : check.findings.Listed())
      if (finding.severity == Severity::Error)
        lines.push_back(Line(finding.offset, KindName(finding.kind), finding.message));
    return lines;
  }

  const MendRequest& request_;
  std::FILE* out_;
  std::FILE* err_;
  int inputFd_ = -1;
  std::vector<std::string> names_;  // the copies written
};

}  // namespace

int MendFile(const MendRequest& request, std::FILE* out, std::FILE* err) {
  // A file size limit ends a write with an error to report and clean up after, not with a
  // signal that leaves the temporary file to the system.
  std::signal(SIGXFSZ, SIG_IGN);
  // Where the copy is written under a temporary name, an interrupt removes it.
  RemovePendingFilesOnSignals();
  return Mending(request, out, err).Run();
}

}  // namespace brisquen
