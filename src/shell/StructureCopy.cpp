/*
 * Turns tree rows and findings into plain text. SubtreeText walks the model with its own stack and
 * has RowText format each row, fetching rows into the model on the way; CheckLines collects what
 * AppendCheckLine adds for each finding.
 */
#include "shell/StructureCopy.h"

#include <QAbstractItemModel>
#include <QLocale>
#include <string>
#include <utility>

#include "reports/CheckReport.h"

namespace brisquen {

QString RowText(const QModelIndex& index) {
  if (!index.isValid()) return {};
  QStringList cells;
  const int columns = index.model()->columnCount(index.parent());
  for (int column = 0; column < columns; ++column)
    cells << index.siblingAtColumn(column).data(Qt::DisplayRole).toString();
  while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
  // An empty cell between filled ones keeps its tab: a, empty, b, empty gives a, two tabs, b.
  return cells.join(QLatin1Char('\t'));
}

QString SubtreeText(QAbstractItemModel& model, const QModelIndex& index, int mostRows) {
  if (!index.isValid()) return {};
  QString text;
  int rows = 0;
  // Depth first without recursion: a damaged file may nest lists thousands deep.
  std::vector<std::pair<QModelIndex, int>> stack{{index.siblingAtColumn(0), 0}};
  while (!stack.empty()) {
    // Reached only while rows still wait, so a subtree of exactly mostRows rows gets no such note.
    if (rows == mostRows) {
      text += QStringLiteral("(cut short after %1 rows)\n").arg(QLocale::c().toString(rows));
      break;
    }
    const auto [row, depth] = stack.back();
    stack.pop_back();
    text += QString(depth * 2, QLatin1Char(' ')) + RowText(row) + QLatin1Char('\n');
    ++rows;
    while (model.canFetchMore(row)) model.fetchMore(row);
    // Pushed last to first, so the first child is popped next and the text keeps the tree's order.
    for (int child = model.rowCount(row) - 1; child >= 0; --child)
      stack.emplace_back(model.index(child, 0, row), depth + 1);
  }
  return text;
}

QString CheckLines(const std::vector<Finding>& findings) {
  std::string lines;
  for (const Finding& finding : findings)
    AppendCheckLine(lines, finding.kind, finding.offset, finding.message);
  return QString::fromStdString(lines);
}

}  // namespace brisquen
