#include "cli/StructureCommands.h"

#include <unistd.h>

#include <cerrno>
#include <new>
#include <string_view>

#include "checks/StructureReading.h"
#include "decoders/TextBytes.h"
#include "frames/CodecLibrary.h"
#include "frames/FrameCheck.h"
#include "reports/CheckReport.h"
#include "reports/FrameJson.h"
#include "reports/StructureJson.h"

namespace brisquen {

namespace {

// Standard output, every write checked: the first failure is kept and ends the writing. Each
// piece goes to the system in one write, past the stream's buffer, which would cut a report
// at its own block boundaries and hold its tail back until the next.
class Output {
 public:
  explicit Output(std::FILE* out) : out_(out) {}
  bool Write(std::string_view text) {
    if (error_ != 0) return false;
    errno = 0;
    if (std::fflush(out_) != 0) {
      error_ = errno != 0 ? errno : EIO;
      return false;
    }
    while (!text.empty()) {
      const ssize_t written = ::write(fileno(out_), text.data(), text.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error_ = written < 0 ? errno : EIO;
        return false;
      }
      text.remove_prefix(static_cast<size_t>(written));
      written_ += static_cast<size_t>(written);
    }
    return true;
  }
  int Error() const { return error_; }
  // Bytes written so far.
  uint64_t Written() const { return written_; }

 private:
  std::FILE* out_;
  int error_ = 0;
  uint64_t written_ = 0;
};

constexpr const char* kNoMemory = "not enough memory";

// "brisquen-list: cannot open 'NAME': REASON", the name's controls shown as escapes.
void Say(std::FILE* err, const char* what, std::string_view name, std::string_view reason) {
  std::string message = "brisquen-list: cannot ";
  message += what;
  message += " '";
  message += VisibleOnTerminal(name);
  message += "': ";
  message += reason;
  message += '\n';
  std::fputs(message.c_str(), err);
}

// Opens the file for reading, or says why it cannot be opened (and sets `why`).
bool Open(TByteFile& file, const std::string& name, std::FILE* err, std::string& why) {
  if (!FileExists(name, &why)) {
    Say(err, "open", name, why);
    return false;
  }
  if (file.Open(name)) return true;
  why = file.OpenFailure();
  Say(err, "open", name, why);
  return false;
}

}  // namespace

CommandEnd CheckFiles(const std::vector<std::string>& names, bool all, bool frames, std::FILE* out,
                      std::FILE* err, FileNames fileNames) {
  Output output(out);
  CommandEnd end;
  for (const std::string& name : names) {
    TByteFile file;
    std::string why;
    if (!Open(file, name, err, why)) {
      end.status = kCannotRead;
      continue;
    }
    // Without the codec library the report asked for cannot be made, not even in part.
    if (frames)
      if (const std::optional<std::string> problem = CodecLibraryProblem()) {
        Say(err, "check the frames of", name, *problem);
        end.status = kCannotRead;
        continue;
      }
    bool written = false;
    bool errorFound = false;
    // A file too large for the memory there is costs its report, not those of the others.
    try {
      MoreChecks alsoCheck;
      if (frames) alsoCheck = [](Checking& checking) { CheckFrames(checking); };
      const StructureResult result = ReadStructure(file, {.everyFinding = all}, alsoCheck);
      if (result.end != ReadEnd::Finished) {
        Say(err, "read", name, result.problem);
        end.status = kCannotRead;
        continue;
      }
      written = WriteCheckReport(name, NamesFiles(fileNames, names.size()), result.findings, all,
                                 [&](std::string_view piece) { return output.Write(piece); });
      errorFound = result.findings.Errors() > 0;
    } catch (const std::bad_alloc&) {
      Say(err, "read", name, kNoMemory);
      end.status = kCannotRead;
      continue;
    }
    if (!written) {
      end.writeError = output.Error();
      return end;
    }
    if (errorFound && end.status == kNoErrorFound) end.status = kErrorFound;
  }
  return end;
}

namespace {

// Writes the document of one file; the status it gives, or kCannotRead with no error of the
// output when the output failed.
int WriteDocument(const std::string& name, const JsonHeading& heading, bool frames, Output& output,
                  std::FILE* err) {
  const JsonOutput write = [&](std::string_view piece) { return output.Write(piece); };
  TByteFile file;
  std::string why;
  if (!Open(file, name, err, why)) {
    WriteJsonError(heading, why, write);
    return kCannotRead;
  }
  if (frames)
    if (const std::optional<std::string> problem = CodecLibraryProblem()) {
      Say(err, "check the frames of", name, *problem);
      WriteJsonError(heading, *problem, write);
      return kCannotRead;
    }
  const uint64_t before = output.Written();
  try {
    std::vector<FrameRecord> records;
    MoreChecks alsoCheck;
    if (frames) alsoCheck = [&records](Checking& checking) { CheckFrames(checking, &records); };
    const StructureResult result = ReadStructure(file, {}, alsoCheck);
    if (result.end != ReadEnd::Finished) {
      Say(err, "read", name, result.problem);
      WriteJsonError(heading, result.problem, write);
      return kCannotRead;
    }
    // The bodies are read again as the document is written, through the same file.
    SizedFile sized(file, result.fileSize);
    ChunkBodies bodies(sized);
    if (!WriteStructureJson(heading, result.View(), bodies, write,
                            frames ? FrameMembers(records) : JsonMoreMembers{}))
      return kCannotRead;
    if (sized.Failed()) {
      Say(err, "read", name, "reading a record or an index table failed while writing");
      return kCannotRead;
    }
    return result.findings.Errors() > 0 ? kErrorFound : kNoErrorFound;
  } catch (const std::bad_alloc&) {
    Say(err, "read", name, kNoMemory);
    // A document cut short ends its line, so that the next one still begins a line of its own.
    if (output.Written() != before)
      output.Write("\n");
    else
      WriteJsonError(heading, kNoMemory, write);
    return kCannotRead;
  }
}

}  // namespace

CommandEnd WriteJson(const std::vector<std::string>& names, std::string_view version, bool frames,
                     std::FILE* out, std::FILE* err, FileNames fileNames) {
  Output output(out);
  CommandEnd end;
  for (const std::string& name : names) {
    // Every document names its file: -h leaves several documents a line each.
    const JsonHeading heading{name, version, names.size() > 1 || fileNames == FileNames::Always};
    const int status = WriteDocument(name, heading, frames, output, err);
    if (output.Error() != 0) {
      end.writeError = output.Error();
      return end;
    }
    if (status == kCannotRead)
      end.status = kCannotRead;
    else if (status == kErrorFound && end.status == kNoErrorFound)
      end.status = kErrorFound;
  }
  return end;
}

}  // namespace brisquen
