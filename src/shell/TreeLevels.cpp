/*
 * Holds a tree view to a fixed depth of open rows. OpenTowards and OpenBelow count levels before
 * they expand anything, while KeepWithinLevels listens to the view and closes what was opened too
 * deep by other means. A key filter on the same view sends the * key through OpenBelow.
 */
#include "shell/TreeLevels.h"

#include <QKeyEvent>
#include <QTreeView>
#include <deque>
#include <vector>

namespace brisquen {

namespace {

// How many ancestors a row has, counted no further than past the limit.
int LevelOf(const QModelIndex& index) {
  // A top row is at level 0, and the count ends at kMostOpenLevels + 1, so a very deep row costs a
  // bounded walk.
  int level = 0;
  for (QModelIndex at = index.parent(); at.isValid() && level <= kMostOpenLevels; at = at.parent())
    ++level;
  return level;
}

// The view owns the filter as its parent, so the reference to it stays good for the filter's life.
class StarKey : public QObject {
 public:
  StarKey(QTreeView& tree, std::function<void()> onLimit)
      : QObject(&tree), tree_(tree), onLimit_(std::move(onLimit)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &tree_ || event->type() != QEvent::KeyPress) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Asterisk) return false;
    const QModelIndex current = tree_.currentIndex();
    if (current.isValid() && !OpenBelow(tree_, current.siblingAtColumn(0), kMostOpenedByStar))
      onLimit_();
    // Reporting the key as handled keeps it from the view, whose own answer would be to open the
    // whole subtree.
    return true;
  }

 private:
  QTreeView& tree_;
  std::function<void()> onLimit_;
};

}  // namespace

QModelIndex OpenTowards(QTreeView& tree, const QModelIndex& index) {
  std::vector<QModelIndex> ancestors;  // the nearest first
  for (QModelIndex at = index.parent(); at.isValid(); at = at.parent()) ancestors.push_back(at);
  QModelIndex shown = index;
  size_t open = ancestors.size();
  if (open > static_cast<size_t>(kMostOpenLevels)) {
    open = kMostOpenLevels;
    // With 1200 ancestors and a limit of 1000 this is ancestors[199], which has exactly 1000 rows
    // above it; those are opened and it stays closed.
    shown = ancestors[ancestors.size() - 1 - open];
  }
  // From the top down, so that each row opened is laid out once, under an open row.
  for (size_t k = 0; k < open; ++k) tree.expand(ancestors[ancestors.size() - 1 - k]);
  return shown;
}

bool OpenBelow(QTreeView& tree, const QModelIndex& index, size_t most) {
  const QAbstractItemModel* const model = tree.model();
  if (model == nullptr) return true;
  std::deque<std::pair<QModelIndex, int>> waiting{{index, LevelOf(index)}};
  size_t opened = 0;
  bool whole = true;
  while (!waiting.empty()) {
    const auto [row, level] = waiting.front();
    waiting.pop_front();
    // Rows without children are passed over first, so they neither use up the allowance nor make
    // the result false.
    if (!model->hasChildren(row)) continue;
    if (level >= kMostOpenLevels || opened == most) {
      whole = false;
      continue;
    }
    tree.expand(row);
    ++opened;
    // A list of millions of chunks queues no more rows than could still be opened.
    const int rows = model->rowCount(row);
    for (int r = 0; r < rows; ++r) {
      if (waiting.size() >= most) {
        whole = false;
        break;
      }
      waiting.emplace_back(model->index(r, 0, row), level + 1);
    }
  }
  return whole;
}

void KeepWithinLevels(QTreeView& tree, std::function<void()> onLimit) {
  QObject::connect(&tree, &QTreeView::expanded, &tree, [&tree, onLimit](const QModelIndex& row) {
    // A row on level 999 may stay open; one on level 1000 is closed again.
    if (LevelOf(row) < kMostOpenLevels) return;
    tree.collapse(row);
    onLimit();
  });
  // The connection above has taken its own copy of onLimit, so it can be moved from only here, at
  // the end.
  tree.installEventFilter(new StarKey(tree, std::move(onLimit)));
}

}  // namespace brisquen
