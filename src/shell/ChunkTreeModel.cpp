/*
 * Lays a growing chunk tree out as rows for a view and keeps two counts apart: the chunks a list
 * holds and the rows the view has been told of. Append puts a batch into the tree first and then
 * announces it list by list; what lies past a list's limit waits for fetchMore or ReachNode. Each
 * index carries its node, and under a chunk its row as well, in its internal id, which parent,
 * data and TargetOf take apart again. Reset starts a file, SetBodies and Append follow, and Finish
 * adds the marks and their words.
 */
#include "shell/ChunkTreeModel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyle>
#include <algorithm>

#include "shell/TreeCellTexts.h"
#include "shell/TreeColumns.h"

namespace brisquen {

namespace {

// An item's id: a chunk's row holds its node; a row under a chunk holds the node, its row and
// this bit.
constexpr quintptr kBodyRowBit = quintptr{1} << 63;
static_assert(sizeof(quintptr) == 8, "an item's id holds a node and a row");

bool IsBodyRow(quintptr id) {
  return (id & kBodyRowBit) != 0;
}
// The cast keeps the low 32 bits, where both kinds of id hold the node, so it needs no look at the
// bit first.
uint32_t NodeOf(quintptr id) {
  return static_cast<uint32_t>(id);
}
// The bit is cleared before the shift; left in, it would come out as the top bit of the row.
uint32_t BodyRowOf(quintptr id) {
  return static_cast<uint32_t>((id & ~kBodyRowBit) >> 32);
}
// Row 2 under node 5 becomes 0x8000000200000005. The row has 31 bits, which any row that came from
// a view's non-negative int fits.
quintptr BodyRowId(uint32_t node, uint32_t row) {
  return kBodyRowBit | quintptr{row} << 32 | node;
}

QIcon MarkIcon(Severity severity) {
  return QApplication::style()->standardIcon(
      severity == Severity::Error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning);
}

}  // namespace

ChunkTreeModel::ChunkTreeModel(QObject* parent)
    : QAbstractItemModel(parent),
      numberFont_(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {}

void ChunkTreeModel::Reset() {
  beginResetModel();
  tree_ = ChunkTree{};
  bodyRows_.SetBodies(nullptr, 0);
  findings_ = {};
  fetched_.clear();
  // The next file numbers its nodes from the start again, so a remembered child would answer for
  // the wrong tree.
  lastParent_ = kNoNode;
  lastRow_ = UINT32_MAX;
  lastChild_ = kNoNode;
  // Left behind when a batch could not be taken whole.
  announced_.clear();
  endResetModel();
}

// Must follow Reset, which sets the bodies back to none. No signal is sent, so a view that has
// already asked for rows under a chunk is not told that they may differ.
void ChunkTreeModel::SetBodies(ChunkBodies* bodies, uint64_t fileSize) {
  bodyRows_.SetBodies(bodies, fileSize);
}

void ChunkTreeModel::Append(std::span<const ChunkNode> nodes) {
  if (nodes.empty()) return;
  // The nodes go into the tree at once, but the view learns of them list by list: each list
  // that gains chunks, in the order in which it first appears, so that a new list is known as
  // a row before its own chunks are announced under it.
  std::vector<uint32_t> lists;
  // Only the first note of a list counts: emplace leaves an existing entry alone, so the count
  // stays the one from before the batch.
  const auto note = [&](uint32_t list, uint32_t rows) {
    if (announced_.emplace(list, rows).second) lists.push_back(list);
  };
  for (const ChunkNode& node : nodes) {
    // Has to come before the node is appended, as appending raises the child count that ShownRows
    // reads.
    note(node.parent, ShownRows(node.parent));
    const uint32_t index = tree_.Append(node);
    if (node.IsList()) note(index, 0);
  }
  for (const uint32_t list : lists) {
    const uint32_t before = announced_[list];
    const uint32_t after = ShownRows(list);
    // Equal when the list gained nothing or was at its limit already. A list that shows 9990 rows
    // and gains 30 goes to 10000, so rows 9990 to 9999 are announced and the other 20 wait to be
    // fetched.
    if (after == before) continue;
    // A list among the rows not fetched yet is not known to the view, nor its chunks.
    const QModelIndex parent = list == kNoNode ? QModelIndex() : IndexOfNode(list);
    if (list != kNoNode && !parent.isValid()) continue;
    beginInsertRows(parent, static_cast<int>(before), static_cast<int>(after - 1));
    // ChildRows answers from this map, so the view gets the old count until the insertion has
    // begun and the new one when it ends.
    announced_[list] = after;
    endInsertRows();
  }
  announced_.clear();
}

// Goes through the whole tree to collect the chunks marked on either side, then leaves the work to
// the other overload.
void ChunkTreeModel::Finish(const ChunkTree& tree, const std::vector<Finding>& findings) {
  // The chunks marked already are told again, as the findings that their tips tell are new.
  std::vector<uint32_t> marked;
  for (uint32_t i = 0; i < tree_.Size(); ++i)
    if (tree_[i].hasFinding || (i < tree.Size() && tree[i].hasFinding)) marked.push_back(i);
  Finish(marked, findings);
}

void ChunkTreeModel::Finish(std::span<const uint32_t> marked,
                            const std::vector<Finding>& findings) {
  // The marks are copied rather than the tree taken: the copy is already built. Each finding's
  // chunk is marked there, those summed up in one finding too.
  for (const uint32_t i : marked)
    if (i < tree_.Size()) tree_.MarkFinding(i);
  // Set before the signals below, since a view may ask for icons and tips again while a signal is
  // being sent.
  findings_ = NodeFindings(findings, tree_.Size());
  const int markColumn = ColumnOf(NamedColumn::Id);
  for (const uint32_t i : marked) {
    if (i >= tree_.Size()) continue;
    const QModelIndex row = IndexOfNode(i, markColumn);
    // A row not shown yet needs no signal; its mark is read when the row is fetched.
    if (!row.isValid()) continue;
    emit dataChanged(row, row, {Qt::DecorationRole, Qt::ToolTipRole, MarkRole});
  }
}

// The count the view may rely on: in the middle of a batch the announced one, which can lag behind
// the tree, and otherwise what ShownRows gives.
uint32_t ChunkTreeModel::ChildRows(uint32_t node) const {
  if (!announced_.empty()) {
    const auto known = announced_.find(node);
    if (known != announced_.end()) return known->second;
  }
  return ShownRows(node);
}

// A list of 25000 chunks never fetched further gives 10000; a list of 300 gives 300.
uint32_t ChunkTreeModel::ShownRows(uint32_t list) const {
  uint32_t most = kRowsPerFetch;
  if (!fetched_.empty()) {
    const auto fetched = fetched_.find(list);
    if (fetched != fetched_.end()) most = fetched->second;
  }
  return std::min(tree_.ChildCount(list), most);
}

// Raises a list's limit, held to the chunks it has, and never lowers it.
void ChunkTreeModel::ShowRows(uint32_t list, uint32_t rows) {
  const uint32_t before = ShownRows(list);
  rows = std::min(rows, tree_.ChildCount(list));
  if (rows <= before) return;
  const QModelIndex parent = list == kNoNode ? QModelIndex() : IndexOfNode(list);
  if (list != kNoNode && !parent.isValid()) {
    // The view does not know the list itself yet, so only the limit is kept; it takes effect once
    // the list's own row is shown.
    fetched_[list] = rows;
    return;
  }
  beginInsertRows(parent, static_cast<int>(before), static_cast<int>(rows - 1));
  // The limit changes between the begin and end calls because it is what rowCount goes by.
  fetched_[list] = rows;
  endInsertRows();
}

bool ChunkTreeModel::canFetchMore(const QModelIndex& parent) const {
  if (!parent.isValid()) return ShownRows(kNoNode) < tree_.ChildCount(kNoNode);
  const quintptr id = parent.internalId();
  // Rows hang under column 0 alone, and the rows under a chunk that is no list are counted in full
  // at once, so only lists fetch.
  if (parent.column() != 0 || IsBodyRow(id)) return false;
  const uint32_t node = NodeOf(id);
  return tree_[node].IsList() && ShownRows(node) < tree_.ChildCount(node);
}

void ChunkTreeModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  const uint32_t list = parent.isValid() ? NodeOf(parent.internalId()) : kNoNode;
  // With 10000 rows shown an eighth is 1250, so 10000 more are fetched; with 160000 shown it is
  // 20000.
  const uint32_t shown = ShownRows(list);
  // Growing with the list keeps the view's layouts, each of every row shown, few in all.
  const uint32_t more = std::max(kRowsPerFetch, shown / 8);
  // Held back so that the sum cannot wrap past 32 bits; ShowRows then limits it to the chunks
  // there are.
  ShowRows(list, shown + std::min(more, UINT32_MAX - shown));
}

QModelIndex ChunkTreeModel::ReachNode(uint32_t node, int column) {
  if (node >= tree_.Size()) return {};
  std::vector<uint32_t> chain;  // the chunk and its lists, the nearest first
  for (uint32_t at = node; at != kNoNode; at = tree_[at].parent) chain.push_back(at);
  // Outermost list first: a list must have a valid index before rows can be inserted under it. A
  // chunk at row 25000 of a list showing 10000 makes the list show 25001.
  for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
    const uint32_t row = tree_[*at].row;
    if (row >= ShownRows(tree_[*at].parent)) ShowRows(tree_[*at].parent, row + 1);
  }
  return IndexOfNode(node, column);
}

// The row must be below the list's child count, which index checks first. Later batches leave the
// remembered child valid, as they only add nodes behind it.
uint32_t ChunkTreeModel::ChildNode(uint32_t parent, uint32_t row) const {
  // lastChild_ tells whether anything is remembered; lastParent_ cannot, because kNoNode there
  // also stands for the top level.
  if (parent == lastParent_ && lastChild_ != kNoNode) {
    if (row == lastRow_) return lastChild_;
    // The next row of a chunk that holds none follows it directly.
    const uint32_t next = lastChild_ + 1;
    // With node 11 remembered as row 0 and holding nothing, row 1 is node 12 if that has the same
    // parent, and ChildAt is spared.
    if (row == lastRow_ + 1 && tree_[lastChild_].children == 0 && next < tree_.Size() &&
        tree_[next].parent == parent) {
      lastRow_ = row;
      return lastChild_ = next;
    }
  }
  const uint32_t child = tree_.ChildAt(parent, row);
  lastParent_ = parent;
  lastRow_ = row;
  lastChild_ = child;
  return child;
}

// A chunk whose row has not been announced gets no index, so the view is never handed a row beyond
// its count.
QModelIndex ChunkTreeModel::IndexOfNode(uint32_t node, int column) const {
  if (node >= tree_.Size() || tree_[node].row >= ChildRows(tree_[node].parent)) return {};
  return createIndex(static_cast<int>(tree_[node].row), column, quintptr{node});
}

QModelIndex ChunkTreeModel::IndexOfEntry(uint32_t node, uint64_t entry) const {
  if (node >= tree_.Size() || tree_[node].IsList()) return {};
  const BodyRows& rows = bodyRows_.Rows(node);
  if (entry >= rows.entryRows) return {};
  const auto row = static_cast<uint32_t>(rows.RowOfEntry(entry));
  return createIndex(static_cast<int>(row), 0, BodyRowId(node, row));
}

std::optional<uint64_t> ChunkTreeModel::EntryAt(uint32_t node, uint64_t offset) const {
  if (node >= tree_.Size() || tree_[node].IsList()) return std::nullopt;
  return bodyRows_.Rows(node).EntryAt(offset);
}

ChunkTreeModel::RowTarget ChunkTreeModel::TargetOf(const QModelIndex& index) const {
  // Another model's index, such as a proxy's, has an internal id of its own meaning and must not
  // be taken apart here.
  if (!index.isValid() || index.model() != this) return {};
  const quintptr id = index.internalId();
  const uint32_t node = NodeOf(id);
  if (!IsBodyRow(id)) return {node, 0, 0};
  const BodyRows& rows = bodyRows_.Rows(node);
  const uint32_t row = BodyRowOf(id);
  if (row < rows.fields.size()) {
    // The range leaves out its end: a field 4 bytes wide at offset 8 of a body starting at 1000
    // gives 1008 to 1012.
    const uint64_t body = tree_[node].BodyStart();
    const RecordField& field = *rows.fields[row].field;
    return {node, body + field.offset, body + field.offset + FieldWidth(field.form)};
  }
  const std::optional<uint64_t> entry = rows.EntryOfRow(row);
  // A row that is neither field nor entry stands for its chunk alone, with an empty range.
  if (!entry) return {node, 0, 0};
  // Used as it comes, without the body's start that a field's offset needs.
  const uint64_t at = rows.EntryStart(*entry);
  return {node, at, at + rows.table.stride};
}

QModelIndex ChunkTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= columnCount()) return {};
  const auto r = static_cast<uint32_t>(row);
  if (!parent.isValid()) {
    if (r >= ChildRows(kNoNode)) return {};
    return createIndex(row, column, quintptr{ChildNode(kNoNode, r)});
  }
  const quintptr id = parent.internalId();
  if (IsBodyRow(id)) return {};
  const uint32_t node = NodeOf(id);
  if (tree_[node].IsList()) {
    if (r >= ChildRows(node)) return {};
    return createIndex(row, column, quintptr{ChildNode(node, r)});
  }
  if (r >= bodyRows_.Rows(node).Count()) return {};
  return createIndex(row, column, BodyRowId(node, r));
}

QModelIndex ChunkTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const quintptr id = child.internalId();
  const uint32_t node = NodeOf(id);
  // The low half of a body row's id is the chunk it lies under, so its parent needs no search.
  if (IsBodyRow(id)) return IndexOfNode(node);
  const uint32_t parent = tree_[node].parent;
  return parent == kNoNode ? QModelIndex() : IndexOfNode(parent);
}

int ChunkTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(ChildRows(kNoNode));
  const quintptr id = parent.internalId();
  if (parent.column() != 0 || IsBodyRow(id)) return 0;
  const uint32_t node = NodeOf(id);
  if (tree_[node].IsList()) return static_cast<int>(ChildRows(node));
  return static_cast<int>(bodyRows_.Rows(node).Count());
}

int ChunkTreeModel::columnCount(const QModelIndex& /*parent*/) const {
  return static_cast<int>(TreeColumns().size());
}

bool ChunkTreeModel::hasChildren(const QModelIndex& parent) const {
  // Rows not fetched yet make no difference: outside a batch, a list that holds chunks shows at
  // least one.
  return rowCount(parent) > 0;
}

Qt::ItemFlags ChunkTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const quintptr id = index.internalId();
  const ChunkNode& node = tree_[NodeOf(id)];
  // Told to the view, this spares it asking about the rows of a movi of many thousand frames.
  if (IsBodyRow(id) || node.body == BodyKind::Plain || node.body == BodyKind::Text)
    flags |= Qt::ItemNeverHasChildren;
  return flags;
}

QVariant ChunkTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount())
    return {};
  const std::u16string_view header = TreeColumns()[static_cast<size_t>(section)].header;
  // The string shares the column table's characters instead of copying them, so they must stay in
  // place as long as a header is in use.
  return QString::fromRawData(reinterpret_cast<const QChar*>(header.data()),
                              static_cast<qsizetype>(header.size()));
}

QVariant ChunkTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.model() != this) return {};
  const TreeColumn& column = TreeColumns()[static_cast<size_t>(index.column())];
  if (role == Qt::FontRole && column.numbers) return numberFont_;
  if (role == Qt::TextAlignmentRole && column.alignment != Qt::Alignment())
    return QVariant::fromValue(column.alignment);
  const quintptr id = index.internalId();
  if (IsBodyRow(id)) return BodyRowData(NodeOf(id), BodyRowOf(id), column, role);
  return ChunkData(NodeOf(id), column, role);
}

QVariant ChunkTreeModel::ChunkData(uint32_t node, const TreeColumn& column, int role) const {
  const ChunkNode& chunk = tree_[node];
  if (role == Qt::DisplayRole) return column.chunk({chunk, node, bodyRows_});
  if (!column.marks) return {};
  if (role == MarkRole) return chunk.hasFinding;
  if (!chunk.hasFinding) return {};
  // A node can arrive marked before Finish has brought the findings; with no severity to go by it
  // gets the warning icon.
  if (role == Qt::DecorationRole)
    return MarkIcon(findings_.Worst(node).value_or(Severity::Warning));
  if (role == Qt::ToolTipRole) return FindingsTip(findings_.Of(node));
  return {};
}

QVariant ChunkTreeModel::BodyRowData(uint32_t node, uint32_t row, const TreeColumn& column,
                                     int role) const {
  const bool markRole = role == MarkRole || role == Qt::DecorationRole || role == Qt::ToolTipRole;
  // Returns before the body rows are looked up, so roles that have no answer here cost no
  // decoding.
  if (role != Qt::DisplayRole && !(markRole && column.marks && tree_[node].hasFinding)) return {};
  const BodyRows& rows = bodyRows_.Rows(node);
  const std::optional<uint64_t> entry = rows.EntryOfRow(row);
  // Only entries carry marks of their own; a field's row has none even when its chunk does.
  if (role != Qt::DisplayRole) return entry ? EntryMark(node, *entry, role) : QVariant();
  if (row < rows.fields.size()) return column.field({rows.fields[row], tree_[node].BodyStart()});
  if (!entry) return column.unshown({rows});
  return column.entry({node, *entry, rows.table, bodyRows_});
}

QVariant ChunkTreeModel::EntryMark(uint32_t node, uint64_t entry, int role) const {
  const Finding* const finding = findings_.OfEntry(node, entry);
  if (role == MarkRole) return finding != nullptr;
  if (finding == nullptr) return {};
  if (role == Qt::DecorationRole) return MarkIcon(finding->severity);
  return QString::fromStdString(finding->message);
}

}  // namespace brisquen
