#include "cli/StructureCommands.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "cli/CheckReport.h"
#include "cli/ControlEscapes.h"
#include "structure/StructureJson.h"
#include "structure/StructureReading.h"
#include "structure/TextBytes.h"

namespace brisquen {

namespace {

// Standard output, every write checked: the first failure is kept and ends the writing.
class Output {
 public:
  explicit Output(std::FILE* out) : out_(out) {}
  bool Write(std::string_view text) {
    if (error_ != 0) return false;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fflush(out_) != 0)
      error_ = errno != 0 ? errno : EIO;
    return error_ == 0;
  }
  int Error() const { return error_; }

 private:
  std::FILE* out_;
  int error_ = 0;
};

void Say(std::FILE* err, std::string_view name, std::string_view problem) {
  std::string message = "brisquen-list: ";
  AppendEscapingControls(message, TextAsUtf8(name));
  message += ": ";
  message += problem;
  message += '\n';
  std::fputs(message.c_str(), err);
}

// Why a file could not be opened, as far as the file layer lets us know.
std::string WhyNotOpened(const std::string& name) {
  return FileExists(name) ? "cannot be opened: it is not a regular file, or it may not be read"
                          : "no such file";
}

int WriteFailed(std::FILE* err, int error) {
  std::fprintf(err, "brisquen-list: cannot write the output: %s\n", std::strerror(error));
  return kCannotRead;
}

}  // namespace

int CheckFiles(const std::vector<std::string>& names, std::FILE* out, std::FILE* err) {
  Output output(out);
  int status = kNoErrorFound;
  for (const std::string& name : names) {
    StructureResult result = ReadStructure(name);
    if (result.end != ReadEnd::Finished) {
      Say(err, name, result.end == ReadEnd::NotOpened ? WhyNotOpened(name) : result.problem);
      status = kCannotRead;
      continue;
    }
    if (!output.Write(CheckReport(name, names.size() > 1, result.findings)))
      return WriteFailed(err, output.Error());
    if (result.findings.Errors() > 0 && status == kNoErrorFound) status = kErrorFound;
  }
  return status;
}

int WriteJson(const std::string& name, std::FILE* out, std::FILE* err) {
  TByteFile file;
  if (!file.Open(name)) {
    Say(err, name, WhyNotOpened(name));
    return kCannotRead;
  }
  const StructureResult result = ReadStructure(file);
  if (result.end != ReadEnd::Finished) {
    Say(err, name, result.problem);
    return kCannotRead;
  }
  // The bodies are read again as the document is written, through the same file.
  SizedFile sized(file, result.fileSize);
  ChunkBodies bodies(sized);
  Output output(out);
  if (!WriteStructureJson(name, result, bodies,
                          [&](std::string_view piece) { return output.Write(piece); }))
    return WriteFailed(err, output.Error());
  if (sized.Failed()) {
    Say(err, name, "reading a record or an index table failed while the document was written");
    return kCannotRead;
  }
  return result.findings.Errors() > 0 ? kErrorFound : kNoErrorFound;
}

}  // namespace brisquen
