/*
 * Takes the first address of a drag and gives its path in the file system's encoding, or nothing
 * when it is not local.
 */
#include "shell/DroppedFile.h"

#include <QFile>
#include <QUrl>

namespace brisquen {

std::optional<std::string> LocalFileOf(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) return std::nullopt;
  const QUrl url = data->urls().first();
  if (!url.isLocalFile() || url.toLocalFile().isEmpty()) return std::nullopt;
  return QFile::encodeName(url.toLocalFile()).toStdString();
}

}  // namespace brisquen
