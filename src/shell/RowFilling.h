#pragma once
// A list opened in the structure window shows its first rows at once and the rest in batches,
// one batch per turn of the event loop: a view lays out every row it is told of, so a list of
// millions told at once would stop the window for seconds, and scrolling to the end is not the
// only way a person expects to reach a list's last rows.

#include <QObject>
#include <QPersistentModelIndex>
#include <QTimer>
#include <vector>

class QTreeView;

namespace brisquen {

class RowFilling : public QObject {
 public:
  explicit RowFilling(QTreeView& tree);
  // Rows arrived from the reading: an open list that had shown all it held fills on.
  void Resume();

 private:
  void FetchOneBatch();

  QTreeView& tree_;
  QTimer timer_;
  std::vector<QPersistentModelIndex> open_;
};

}  // namespace brisquen
