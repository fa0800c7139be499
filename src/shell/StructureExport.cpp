/*
 * Exports by running CheckFiles or WriteJson on the examined path, with a part file as their
 * output and a memory stream for their errors. Once both streams are closed, the outcome is
 * judged, and the part file is renamed to the target or removed.
 */
#include "shell/StructureExport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BrisquenVersion.h"
#include "cli/StructureCommands.h"
#include "platform/SameFile.h"

namespace brisquen {

namespace {

// What the command said on its standard error, without the program's name before it.
QString Said(char* text, size_t size) {
  QString said = QString::fromUtf8(text, static_cast<qsizetype>(size)).trimmed();
  said.remove(QStringLiteral("brisquen-list: "));
  return said;
}

}  // namespace

QString ExportStructure(ExportForm form, const std::string& examined, const std::string& target) {
  if (IsSameFile(examined, target))
    return QStringLiteral("The file shown is only ever read: choose another name to export to.");
  const std::string part = target + ".part";
  std::FILE* const out = std::fopen(part.c_str(), "wb");
  if (out == nullptr) return QString::fromLocal8Bit(std::strerror(errno));
  char* errText = nullptr;
  size_t errSize = 0;
  std::FILE* const err = open_memstream(&errText, &errSize);
  if (err == nullptr) {
    std::fclose(out);
    std::remove(part.c_str());
    return QString::fromLocal8Bit(std::strerror(errno));
  }
  const CommandEnd end = form == ExportForm::Findings
                             ? CheckFiles({examined}, false, false, out, err)
                             : WriteJson({examined}, BRISQUEN_VERSION, false, out, err);
  // Closing brings errText and errSize up to date, so it comes before they are read; the buffer is
  // then freed here.
  std::fclose(err);
  const QString said = Said(errText, errSize);
  std::free(errText);
  int writeError = end.writeError;
  errno = 0;
  // Closing flushes what is still buffered, so a full disk may show only now. An error met earlier
  // is kept, and EIO stands in where errno was left at 0.
  if (std::fclose(out) != 0 && writeError == 0) writeError = errno != 0 ? errno : EIO;
  QString problem;
  // The rename is tried only when neither reading nor writing failed, so until then an existing
  // target stays as it was.
  if (end.status == kCannotRead)
    problem = said;
  else if (writeError != 0)
    problem = QString::fromLocal8Bit(std::strerror(writeError));
  else if (std::rename(part.c_str(), target.c_str()) != 0)
    problem = QString::fromLocal8Bit(std::strerror(errno));
  if (!problem.isEmpty()) std::remove(part.c_str());
  return problem;
}

}  // namespace brisquen
