// brisquen-list: the chunk listing of an AVI file on standard output; or the structure reading
// of files, as findings (--check) or as JSON (--json); or a mended copy of a file (--mend).

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BrisquenVersion.h"
#include "cli/CommandLine.h"
#include "cli/MendCommand.h"
#include "cli/StdoutListing.h"
#include "cli/StructureCommands.h"
#include "decoders/TextBytes.h"
#include "platform/Errors.h"
#include "scanner/ChunkScanner.h"

using namespace brisquen;

namespace {
constexpr int kListed = 0;
constexpr int kEndedAtErrorLine = 1;
constexpr int kEndedByError = 2;
constexpr int kUsage = 64;

// A reader that goes away (`brisquen-list big.avi | head`) ends the program at once and
// quietly, by SIGPIPE, as a shell expects. A parent that ignores or blocks the signal passes
// that on through exec, so its default is restored first.
void LetAClosedPipeEndTheProgram() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
}

// The file's name in a message on standard error, which may be a terminal too: a name is
// text from the file system, and may hold controls as well as any file's bytes.
std::string Quoted(std::string_view name) {
  std::string quoted = "'";
  quoted += isatty(STDERR_FILENO) == 1 ? VisibleOnTerminal(name) : name;
  return quoted + "'";
}

// The listing says that the file could not be listed; standard error says why. The other error
// lines say all there is to say.
void SayWhyNotOpened(const std::string& name, const ScanResult& result) {
  if (result.cause != ErrorLineCause::FileDoesNotExist &&
      result.cause != ErrorLineCause::CouldNotOpen)
    return;
  if (!result.error.empty())
    std::fprintf(stderr, "brisquen-list: cannot open %s: %s\n", Quoted(name).c_str(),
                 result.error.c_str());
}

// `what` is what was being written: the listing, the findings or the document.
int WriteFailed(int error, const char* what = "the listing") {
  if (error == EPIPE) std::raise(SIGPIPE);
  std::fprintf(stderr, "brisquen-list: cannot write %s: %s\n", what, std::strerror(error));
  return kEndedByError;
}

// Writes everything still held and closes standard output, so that an error the system only
// reports at the end is seen too; the status to end with.
int FinishOutput(int status, const char* what = "the listing") {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::fclose(stdout) != 0)
    return WriteFailed(errno != 0 ? errno : EIO, what);
  return status;
}

// The end of --check or --json.
int EndCommand(const CommandEnd& end, const char* what) {
  if (end.writeError != 0) return WriteFailed(end.writeError, what);
  return FinishOutput(end.status, what);
}

int WriteText(const char* text) {
  errno = 0;
  if (std::fputs(text, stdout) < 0) return WriteFailed(errno != 0 ? errno : EIO);
  return FinishOutput(kListed);
}

}  // namespace

int main(int argc, char** argv) {
  LetAClosedPipeEndTheProgram();
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::Help:
      return WriteText(UsageText());
    case CommandLine::Action::Version:
      return WriteText("brisquen-list " BRISQUEN_VERSION "\n");
    case CommandLine::Action::Usage:
      // The problem may quote an argument, which is as much outside text as a file's name.
      std::fprintf(stderr, "brisquen-list: %s\n%s", VisibleOnTerminal(line.problem).c_str(),
                   UsageText());
      return kUsage;
    case CommandLine::Action::Check:
      return EndCommand(
          CheckFiles(line.files, line.allFindings, line.frames, stdout, stderr, line.fileNames),
          "the findings");
    case CommandLine::Action::Json:
      return EndCommand(
          WriteJson(line.files, BRISQUEN_VERSION, line.frames, stdout, stderr, line.fileNames),
          "the document");
    case CommandLine::Action::Mend:
      return FinishOutput(
          MendFile({line.file, line.files.size() > 1 ? line.files[1] : std::string(), line.force,
                    line.frames},
                   stdout, stderr),
          "the report");
    case CommandLine::Action::List:
      break;
  }

  StdoutListing listing(stdout, {.showJunk = line.showJunk,
                                 .showIndexTable = line.showIndexTable,
                                 .forTerminal = isatty(STDOUT_FILENO) == 1});
  ChunkScanner scanner(listing);
  // A listing written to a file or a pipe can take a while on a large file: a terminal on
  // standard error shows how far it has got. One written to the terminal shows that itself.
  std::optional<TerminalProgress> progress;
  if (isatty(STDERR_FILENO) == 1 && isatty(STDOUT_FILENO) != 1) {
    progress.emplace(stderr, [&scanner] {
      const ChunkScanner::Progress walked = scanner.WalkProgress();
      return TerminalProgress::Position{walked.position, walked.fileSize};
    });
    listing.ShowProgress(&*progress);
  }
  const ScanResult result = scanner.ScanFileAsNamed(line.file);
  progress.reset();
  const bool written = listing.Flush();
  int status = result.Listed() ? kListed : kEndedAtErrorLine;
  if (result.end == ScanEnd::ErrorLine) SayWhyNotOpened(line.file, result);
  if (result.end == ScanEnd::Error) {
    std::fprintf(stderr, "%s\n", ErrorBoxText(result.error).c_str());
    status = kEndedByError;
  }
  if (!written) return WriteFailed(listing.WriteError());
  return FinishOutput(status);
}
