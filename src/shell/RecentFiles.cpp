/*
 * Keeps the list of file names under one settings key, reading and rewriting it whole for each
 * file remembered.
 */
#include "shell/RecentFiles.h"

#include <QFile>

#include "shell/WindowSettings.h"

namespace brisquen {

namespace {
const QString kRecentFiles = QStringLiteral("recentFiles");
}  // namespace

QStringList RecentFiles() {
  return ProgramSettings().value(kRecentFiles).toStringList();
}

void RememberRecentFile(const std::string& path) {
  const QString name = QFile::decodeName(QByteArray::fromStdString(path));
  QStringList files = RecentFiles();
  // Removed before it is prepended, so A, B, C with C shown again becomes C, A, B.
  files.removeAll(name);
  files.prepend(name);
  while (files.size() > kMostRecentFiles) files.removeLast();
  ProgramSettings().setValue(kRecentFiles, files);
}

}  // namespace brisquen
