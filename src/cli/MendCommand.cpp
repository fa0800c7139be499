#include "cli/MendCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

#include "decoders/TextBytes.h"
#include "frames/CodecLibrary.h"
#include "mend/MendSession.h"
#include "mend/MendedCopy.h"
#include "platform/FileSystemBlock.h"
#include "platform/PathNames.h"
#include "platform/PendingFiles.h"
#include "platform/SameFile.h"
#include "reports/CheckReport.h"

namespace brisquen {

namespace {

constexpr int kMended = 0;
// Also returned when a copy could not be written, not only when the input could not be read.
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

// Why a copy may not be written under `name`, or empty: asked before a byte is written, so
// that a copy is not made only to find that it cannot take its name.
std::string Refusal(const std::string& name, const std::string& input, bool replace) {
  const std::string refused = "will not write '" + VisibleOnTerminal(name) + "': ";
  struct stat folder {};
  const std::string folderName = FolderOf(name);
  if (stat(folderName.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
    return refused + "its folder '" + VisibleOnTerminal(folderName) + "' does not exist";
  if (access(folderName.c_str(), W_OK | X_OK) != 0)
    return refused + "its folder '" + VisibleOnTerminal(folderName) + "' cannot be written to (" +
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

// The block whose offsets the copies keep: their file system's, where it says.
uint32_t BlockSizeFor(const std::string& output) {
  const uint32_t block = output.empty() ? 0 : FileSystemBlockOf(output);
  return block != 0 ? block : kCommonBlockSize;
}

class Mending {
 public:
  Mending(const MendRequest& request, std::FILE* out, std::FILE* err)
      : request_(request),
        out_(out),
        err_(err),
        session_(request.input, {.frames = request.frames,
                                 .writtenOnce = true,
                                 .blockSize = BlockSizeFor(request.output)}) {}

  int Run() {
    // OUT = FILE is wrong usage whatever FILE holds, a file with nothing to mend included.
    if (!request_.output.empty() && IsSameFile(request_.output, request_.input)) {
      Say(err_, Refusal(request_.output, request_.input, true));
      return kRefused;
    }
    // Refused before anything is written: a copy whose frames were to be checked and were not
    // would be taken for one that was.
    if (request_.frames)
      if (const std::optional<std::string> problem = CodecLibraryProblem()) {
        Say(err_, "cannot check the frames of the copies: " + *problem);
        return kRefused;
      }
    switch (session_.Read()) {
      case MendSession::Start::Ready:
        break;
      case MendSession::Start::NothingToMend:
        Print("nothing to mend\n");
        return kMended;
      case MendSession::Start::NoAviForm:
        Print("cannot mend: the file holds no RIFF 'AVI ' form\n");
        return kStillWrong;
      case MendSession::Start::NotOpened:
        Say(err_, "cannot open '" + VisibleOnTerminal(request_.input) + "': " + session_.Problem());
        return kNotRead;
      case MendSession::Start::NotRead:
      case MendSession::Start::Stopped:
        Say(err_, "cannot read '" + VisibleOnTerminal(request_.input) + "': " + session_.Problem());
        return kNotRead;
    }
    const size_t forms = session_.Forms();
    if (!request_.output.empty() && !Refused(forms)) return kRefused;
    bool stillWrong = false;
    for (size_t number = 0; number < forms; ++number) {
      if (forms > 1)
        Print(Line(session_.FormOffset(number), "form",
                   "RIFF 'AVI ' " + std::to_string(number + 1) + " of " + std::to_string(forms)));
      const int status = MendForm(number);
      if (status == kNotRead) {
        // Some copies of a joined file without the others are not what was asked for.
        session_.RemoveCopies();
        return kNotRead;
      }
      stillWrong = stillWrong || status == kStillWrong;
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

  int MendForm(size_t number) {
    const MendPlan& plan = session_.Plan(number);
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
    const std::string summary = MendSummary(plan);
    const MendSession::CopyEnd copy = session_.WriteCopy(number, request_.output, request_.replace);
    switch (copy.end) {
      case MendSession::CopyEnd::End::Written:
        Print("mended: " + summary + "\n");
        Print("copy: " + CountedNoun(copy.written, "byte", "bytes") + " written, " +
              std::to_string(copy.shared) + " shared with the input\n");
        if (copy.errors.empty()) return kMended;
        // The user's frames are kept as they are: the copy says which a player stumbles on.
        Print("the copy '" + VisibleOnTerminal(copy.name) + "' keeps frames that do not decode:\n");
        PrintErrors(copy.errors);
        return kStillWrong;
      case MendSession::CopyEnd::End::Refused:
        Print("cannot mend: the copy would still have errors:\n");
        if (!copy.problem.empty()) Print(copy.problem + "\n");
        PrintErrors(copy.errors);
        return kStillWrong;
      case MendSession::CopyEnd::End::NotWritten:
      case MendSession::CopyEnd::End::Stopped:
        Say(err_, "cannot write '" + VisibleOnTerminal(copy.name) + "': " + copy.problem);
        return kNotRead;
    }
    return kNotRead;
  }

  void PrintErrors(const std::vector<Finding>& errors) {
    for (const Finding& error : errors)
      Print(Line(error.offset, KindName(error.kind), error.message));
  }

  const MendRequest& request_;
  std::FILE* out_;
  std::FILE* err_;
  MendSession session_;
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
