#pragma once
// The local file that a drag from a file manager carries, for the windows that open a file
// dropped on them.

#include <QMimeData>
#include <optional>
#include <string>

namespace brisquen {

// The first of the drag's addresses, when that is a local file; its name as the system spells
// it.
std::optional<std::string> LocalFileOf(const QMimeData* data);

}  // namespace brisquen
