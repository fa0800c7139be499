#pragma once
// The structure window's tree as an item model: a ChunkTree of its own that grows batch by
// batch while the file is read, one row per chunk. Under a chunk whose body the reading
// decodes come the fields of its record, then the entries of its index table; both are
// decoded from the file when the view asks for them, and only for the rows it shows, so an
// idx1 of hundreds of thousands of entries costs nothing until it is scrolled through.

#include <QAbstractItemModel>
#include <QFont>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "checks/Findings.h"
#include "checks/NodeFindings.h"
#include "shell/TreeColumns.h"
#include "tree/BodyRowCache.h"
#include "tree/ChunkTree.h"

namespace brisquen {

class ChunkTreeModel : public QAbstractItemModel {
 public:
  // Its columns are those of TreeColumns(); ColumnOf finds one that other code names.
  // On a chunk's row: true where a finding concerns the chunk.
  static constexpr int MarkRole = Qt::UserRole;
  // A list shows this many chunks until more are fetched, and at least this many more at a
  // time: a view lays out every row it is told of, so a list of millions told at once would
  // stop the window for seconds.
  static constexpr uint32_t kRowsPerFetch = 10000;

  // What a row stands for: its chunk, and for a field or an entry the bytes it was read from.
  struct RowTarget {
    uint32_t node = kNoNode;
    uint64_t begin = 0;
    uint64_t end = 0;  // begin == end on a chunk's row
  };

  explicit ChunkTreeModel(QObject* parent = nullptr);

  // Empties the tree for another file.
  void Reset();
  // Where the bodies are decoded from, and the size of the file they lie in; nullptr for none.
  void SetBodies(ChunkBodies* bodies, uint64_t fileSize);
  // Takes nodes copied from a reader's tree, the next ones in its order, and tells the view.
  void Append(std::span<const ChunkNode> nodes);
  // The reading has ended: its tree, which holds the same nodes with the chunks that findings
  // concern marked, gives the copy its marks; the findings give the marks their words.
  void Finish(const ChunkTree& tree, const std::vector<Finding>& findings);
  // The same where the chunks that findings concern were found beforehand, on the reading's
  // thread: `marked`, the nodes of the reader's tree so marked, in the tree's order. A tree of
  // millions of chunks is then not gone through on the window's thread.
  void Finish(std::span<const uint32_t> marked, const std::vector<Finding>& findings);

  const ChunkTree& Tree() const { return tree_; }
  // Invalid when the chunk's list has not shown so far yet.
  QModelIndex IndexOfNode(uint32_t node, int column = 0) const;
  // As IndexOfNode, fetching the rows of each list that holds the chunk as far as it.
  QModelIndex ReachNode(uint32_t node, int column = 0);
  // The row of an entry of an index chunk; invalid when the chunk shows no such entry.
  QModelIndex IndexOfEntry(uint32_t node, uint64_t entry) const;
  RowTarget TargetOf(const QModelIndex& index) const;
  // The entry of an index chunk whose bytes hold `offset`.
  std::optional<uint64_t> EntryAt(uint32_t node, uint64_t offset) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  uint32_t ChildRows(uint32_t node) const;
  uint32_t ShownRows(uint32_t list) const;
  void ShowRows(uint32_t list, uint32_t rows);
  uint32_t ChildNode(uint32_t parent, uint32_t row) const;
  QVariant ChunkData(uint32_t node, const TreeColumn& column, int role) const;
  QVariant BodyRowData(uint32_t node, uint32_t row, const TreeColumn& column, int role) const;
  // An index entry's row carries the mark of the finding about the entry, as its chunk's row
  // carries those of the chunk.
  QVariant EntryMark(uint32_t node, uint64_t entry, int role) const;

  ChunkTree tree_;
  // The font of the columns of numbers, looked up once: the font database takes a lock and builds a
  // font each time it is asked, and a view asks for every cell it paints.
  QFont numberFont_;
  // While a batch is told to the view: the rows of each list as far as the view knows them.
  std::unordered_map<uint32_t, uint32_t> announced_;
  // The rows a list may show, where more than kRowsPerFetch were fetched.
  std::unordered_map<uint32_t, uint32_t> fetched_;
  NodeFindings findings_;
  mutable BodyRowCache bodyRows_{tree_};
  // The last child looked up: a view asks for a list's rows one after another.
  mutable uint32_t lastParent_ = kNoNode;
  mutable uint32_t lastRow_ = UINT32_MAX;
  mutable uint32_t lastChild_ = kNoNode;
};

}  // namespace brisquen
