#include "cli/StructureCommands.h"

#include <cerrno>
#include <string_view>

#include "cli/CheckReport.h"
#include "cli/VisibleText.h"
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
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size())
      error_ = errno != 0 ? errno : EIO;
    return error_ == 0;
  }
  int Error() const { return error_; }

 private:
  std::FILE* out_;
  int error_ = 0;
};

// "brisquen-list: cannot open 'NAME': REASON", the name's controls shown as escapes.
void Say(std::FILE* err, const char* what, std::string_view name, std::string_view reason) {
  std::string message = "brisquen-list: cannot ";
  message += what;
  message += " '";
  AppendVisible(message, TextAsUtf8(name));
  message += "': ";
  message += reason;
  message += '\n';
  std::fputs(message.c_str(), err);
}

// Opens the file for reading, or says why it cannot be opened.
bool Open(TByteFile& file, const std::string& name, std::FILE* err) {
  std::string why;
  if (!FileExists(name, &why)) {
    Say(err, "open", name, why);
    return false;
  }
  if (file.Open(name)) return true;
  Say(err, "open", name, file.OpenFailure());
  return false;
}

}  // namespace

CommandEnd CheckFiles(const std::vector<std::string>& names, std::FILE* out, std::FILE* err) {
  Output output(out);
  CommandEnd end;
  for (const std::string& name : names) {
    TByteFile file;
    if (!Open(file, name, err)) {
      end.status = kCannotRead;
      continue;
    }
    const StructureResult result = ReadStructure(file);
    if (result.end != ReadEnd::Finished) {
      Say(err, "read", name, result.problem);
      end.status = kCannotRead;
      continue;
    }
    if (!output.Write(CheckReport(name, names.size() > 1, result.findings))) {
      end.writeError = output.Error();
      return end;
    }
    if (result.findings.Errors() > 0 && end.status == kNoErrorFound) end.status = kErrorFound;
  }
  return end;
}

CommandEnd WriteJson(const std::string& name, std::FILE* out, std::FILE* err) {
  TByteFile file;
  if (!Open(file, name, err)) return {kCannotRead};
  const StructureResult result = ReadStructure(file);
  if (result.end != ReadEnd::Finished) {
    Say(err, "read", name, result.problem);
    return {kCannotRead};
  }
  // The bodies are read again as the document is written, through the same file.
  SizedFile sized(file, result.fileSize);
  ChunkBodies bodies(sized);
  Output output(out);
  if (!WriteStructureJson(name, result, bodies,
                          [&](std::string_view piece) { return output.Write(piece); }))
    return {kCannotRead, output.Error()};
  if (sized.Failed()) {
    Say(err, "read", name, "reading a record or an index table failed while writing");
    return {kCannotRead};
  }
  return {result.findings.Errors() > 0 ? kErrorFound : kNoErrorFound};
}

}  // namespace brisquen
