#pragma once
// What the structure window copies as text: a cell, a row of the tree, a chunk with everything
// under it, findings as brisquen-list --check writes them.

#include <QString>
#include <vector>

#include "checks/Findings.h"

class QAbstractItemModel;
class QModelIndex;

namespace brisquen {

// The row's cells, a tab between two, the empty ones at its end left out.
QString RowText(const QModelIndex& index);
// The row and every row under it, one a line, indented by two blanks a level. Rows that the
// model shows only as they are fetched are fetched for it; past `mostRows` a last line says the
// copy was cut short.
QString SubtreeText(QAbstractItemModel& model, const QModelIndex& index, int mostRows = 200000);
// One line a finding, each with its line feed.
QString CheckLines(const std::vector<Finding>& findings);

}  // namespace brisquen
