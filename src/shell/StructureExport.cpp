#include "shell/StructureExport.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "BrisquenVersion.h"
#include "platform/NewFile.h"
#include "platform/SameFile.h"
#include "reports/CheckReport.h"
#include "reports/StructureJson.h"

namespace brisquen {

namespace {

// The temporary file, every write checked; the first failure ends the writing.
class ExportOutput {
 public:
  explicit ExportOutput(int fd) : fd_(fd) {}
  bool Write(std::string_view piece) {
    while (error_ == 0 && !piece.empty()) {
      const ssize_t written = ::write(fd_, piece.data(), piece.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) error_ = written < 0 ? errno : EIO;
      if (written > 0) piece.remove_prefix(static_cast<size_t>(written));
    }
    return error_ == 0;
  }
  int Error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

QString ErrorText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString ExportStructure(ExportForm form, const std::string& examined, const ReadingView& reading,
                        ChunkBodies& bodies, const std::string& target) {
  if (IsSameFile(examined, target))
    return QStringLiteral("The file shown is only ever read: choose another name to export to.");
  NewFile file;
  // The save dialog has asked before a file of that name is replaced.
  if (!file.Create(target, true)) return QString::fromStdString(file.Failure());
  ExportOutput output(file.Fd());
  const auto write = [&](std::string_view piece) { return output.Write(piece); };
  const bool written =
      form == ExportForm::Findings
          ? WriteCheckReport(examined, false, reading.findings, false, write)
          : WriteStructureJson({examined, BRISQUEN_VERSION, false}, reading, bodies, write);
  if (!written) return ErrorText(output.Error() != 0 ? output.Error() : EIO);
  if (bodies.ReadFailed())
    return QStringLiteral("reading a record or an index table failed while writing");
  if (!file.Commit()) return QString::fromStdString(file.Failure());
  return {};
}

}  // namespace brisquen
