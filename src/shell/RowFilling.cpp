#include "shell/RowFilling.h"

#include <QTreeView>
#include <algorithm>

namespace brisquen {

RowFilling::RowFilling(QTreeView& tree) : QObject(&tree), tree_(tree) {
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, [this] { FetchOneBatch(); });
  connect(&tree, &QTreeView::expanded, this, [this](const QModelIndex& row) {
    // Kept while open, even with all it holds shown: the reading may bring it more.
    open_.emplace_back(row);
    Resume();
  });
}

void RowFilling::Resume() {
  if (!open_.empty() && !timer_.isActive()) timer_.start();
}

void RowFilling::FetchOneBatch() {
  QAbstractItemModel* const model = tree_.model();
  // Closed rows and rows of a file no longer shown are dropped; an open list that holds no
  // more for now is kept, and fills on when the reading brings more.
  std::erase_if(open_, [this](const QPersistentModelIndex& row) {
    return !row.isValid() || !tree_.isExpanded(row);
  });
  for (const QPersistentModelIndex& row : open_) {
    if (model != nullptr && model->canFetchMore(row)) {
      model->fetchMore(row);
      return;
    }
  }
  timer_.stop();
}

}  // namespace brisquen
