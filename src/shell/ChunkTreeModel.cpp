#include "shell/ChunkTreeModel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyle>
#include <algorithm>

#include "decoders/RecordField.h"
#include "platform/Format.h"
#include "shell/NumberTexts.h"
#include "structure/TextBytes.h"

namespace brisquen {

namespace {

// An item's id: a chunk's row holds its node; a row under a chunk holds the node, its row and
// this bit.
constexpr quintptr kBodyRowBit = quintptr{1} << 63;
static_assert(sizeof(quintptr) == 8, "an item's id holds a node and a row");

bool IsBodyRow(quintptr id) {
  return (id & kBodyRowBit) != 0;
}
uint32_t NodeOf(quintptr id) {
  return static_cast<uint32_t>(id);
}
uint32_t BodyRowOf(quintptr id) {
  return static_cast<uint32_t>((id & ~kBodyRowBit) >> 32);
}
quintptr BodyRowId(uint32_t node, uint32_t row) {
  return kBodyRowBit | quintptr{row} << 32 | node;
}

// Bytes of the file as the window shows them: Windows-1252, as the listing does, controls as
// escapes so that an id with a zero byte reads as one.
QString ShownBytes(std::string_view bytes) {
  return QString::fromStdString(VisibleBytes(bytes));
}

QString IdText(uint32_t id) {
  const char bytes[4] = {static_cast<char>(id), static_cast<char>(id >> 8),
                         static_cast<char>(id >> 16), static_cast<char>(id >> 24)};
  return ShownBytes(std::string_view(bytes, 4));
}

QString FieldText(const RecordField& field, uint64_t raw) {
  char text[kMostFieldText];
  return ShownBytes(std::string_view(text, WriteFieldValue(text, field, raw) - text));
}

QString EntryText(const RecordLayout& layout, const IndexEntry& entry) {
  std::string text;
  char field[kMostFieldText + 64];
  for (size_t k = 0; k < layout.fields.size() && k < kMaxEntryFields; ++k) {
    if (k > 0) text += "  ";
    text.append(field, WriteFieldText(field, layout.fields[k], entry.raw[k]));
  }
  return ShownBytes(text);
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
  lastParent_ = kNoNode;
  lastRow_ = UINT32_MAX;
  lastChild_ = kNoNode;
  // Left behind when a batch could not be taken whole.
  announced_.clear();
  endResetModel();
}

void ChunkTreeModel::SetBodies(ChunkBodies* bodies, uint64_t fileSize) {
  bodyRows_.SetBodies(bodies, fileSize);
}

void ChunkTreeModel::Append(std::span<const ChunkNode> nodes) {
  if (nodes.empty()) return;
  // The nodes go into the tree at once, but the view learns of them list by list: each list
  // that gains chunks, in the order in which it first appears, so that a new list is known as
  // a row before its own chunks are announced under it.
  std::vector<uint32_t> lists;
  const auto note = [&](uint32_t list, uint32_t rows) {
    if (announced_.emplace(list, rows).second) lists.push_back(list);
  };
  for (const ChunkNode& node : nodes) {
    note(node.parent, ShownRows(node.parent));
    const uint32_t index = tree_.Append(node);
    if (node.IsList()) note(index, 0);
  }
  for (const uint32_t list : lists) {
    const uint32_t before = announced_[list];
    const uint32_t after = ShownRows(list);
    if (after == before) continue;
    // A list among the rows not fetched yet is not known to the view, nor its chunks.
    const QModelIndex parent = list == kNoNode ? QModelIndex() : IndexOfNode(list);
    if (list != kNoNode && !parent.isValid()) continue;
    beginInsertRows(parent, static_cast<int>(before), static_cast<int>(after - 1));
    announced_[list] = after;
    endInsertRows();
  }
  announced_.clear();
}

void ChunkTreeModel::Finish(const ChunkTree& tree, const std::vector<Finding>& findings) {
  // The marks are copied rather than the tree taken: the copy is already built, and the
  // reader's tree can then go, so that the window never keeps two. Each finding's chunk is
  // marked there, those summed up in one finding too.
  const uint32_t common = std::min(tree.Size(), tree_.Size());
  for (uint32_t i = 0; i < common; ++i)
    if (tree[i].hasFinding) tree_.MarkFinding(i);
  findings_ = NodeFindings(findings, tree_.Size());
  for (uint32_t i = 0; i < tree_.Size(); ++i) {
    if (!tree_[i].hasFinding) continue;
    const QModelIndex marked = IndexOfNode(i, IdColumn);
    if (!marked.isValid()) continue;
    emit dataChanged(marked, marked, {Qt::DecorationRole, Qt::ToolTipRole, MarkRole});
  }
}

uint32_t ChunkTreeModel::ChildRows(uint32_t node) const {
  if (!announced_.empty()) {
    const auto known = announced_.find(node);
    if (known != announced_.end()) return known->second;
  }
  return ShownRows(node);
}

uint32_t ChunkTreeModel::ShownRows(uint32_t list) const {
  uint32_t most = kRowsPerFetch;
  if (!fetched_.empty()) {
    const auto fetched = fetched_.find(list);
    if (fetched != fetched_.end()) most = fetched->second;
  }
  return std::min(tree_.ChildCount(list), most);
}

void ChunkTreeModel::ShowRows(uint32_t list, uint32_t rows) {
  const uint32_t before = ShownRows(list);
  rows = std::min(rows, tree_.ChildCount(list));
  if (rows <= before) return;
  const QModelIndex parent = list == kNoNode ? QModelIndex() : IndexOfNode(list);
  if (list != kNoNode && !parent.isValid()) {
    fetched_[list] = rows;
    return;
  }
  beginInsertRows(parent, static_cast<int>(before), static_cast<int>(rows - 1));
  fetched_[list] = rows;
  endInsertRows();
}

bool ChunkTreeModel::canFetchMore(const QModelIndex& parent) const {
  if (!parent.isValid()) return ShownRows(kNoNode) < tree_.ChildCount(kNoNode);
  const quintptr id = parent.internalId();
  if (parent.column() != 0 || IsBodyRow(id)) return false;
  const uint32_t node = NodeOf(id);
  return tree_[node].IsList() && ShownRows(node) < tree_.ChildCount(node);
}

void ChunkTreeModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  const uint32_t list = parent.isValid() ? NodeOf(parent.internalId()) : kNoNode;
  const uint32_t shown = ShownRows(list);
  // Growing with the list keeps the view's layouts, each of every row shown, few in all.
  const uint32_t more = std::max(kRowsPerFetch, shown / 8);
  ShowRows(list, shown + std::min(more, UINT32_MAX - shown));
}

QModelIndex ChunkTreeModel::ReachNode(uint32_t node, int column) {
  if (node >= tree_.Size()) return {};
  std::vector<uint32_t> chain;  // the chunk and its lists, the nearest first
  for (uint32_t at = node; at != kNoNode; at = tree_[at].parent) chain.push_back(at);
  for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
    const uint32_t row = tree_[*at].row;
    if (row >= ShownRows(tree_[*at].parent)) ShowRows(tree_[*at].parent, row + 1);
  }
  return IndexOfNode(node, column);
}

uint32_t ChunkTreeModel::ChildNode(uint32_t parent, uint32_t row) const {
  if (parent == lastParent_ && lastChild_ != kNoNode) {
    if (row == lastRow_) return lastChild_;
    // The next row of a chunk that holds none follows it directly.
    const uint32_t next = lastChild_ + 1;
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
  if (!index.isValid() || index.model() != this) return {};
  const quintptr id = index.internalId();
  const uint32_t node = NodeOf(id);
  if (!IsBodyRow(id)) return {node, 0, 0};
  const BodyRows& rows = bodyRows_.Rows(node);
  const uint32_t row = BodyRowOf(id);
  if (row < rows.fields.size()) {
    const uint64_t body = tree_[node].BodyStart();
    const RecordField& field = *rows.fields[row].field;
    return {node, body + field.offset, body + field.offset + FieldWidth(field.form)};
  }
  const std::optional<uint64_t> entry = rows.EntryOfRow(row);
  if (!entry) return {node, 0, 0};
  const uint64_t at = rows.EntryStart(*entry);
  return {node, at, at + rows.table.stride};
}

QModelIndex ChunkTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= kColumns) return {};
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
  return kColumns;
}

bool ChunkTreeModel::hasChildren(const QModelIndex& parent) const {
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
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case IdColumn:
      return QStringLiteral("Chunk");
    case TypeColumn:
      return QStringLiteral("Type");
    case OffsetColumn:
      return QStringLiteral("Offset");
    case SizeColumn:
      return QStringLiteral("Size");
    case ValueColumn:
      return QStringLiteral("Value");
    default:
      return {};
  }
}

QVariant ChunkTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.model() != this) return {};
  const quintptr id = index.internalId();
  const int column = index.column();
  if (role == Qt::FontRole && (column == OffsetColumn || column == SizeColumn)) return numberFont_;
  if (role == Qt::TextAlignmentRole && column == SizeColumn)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (IsBodyRow(id)) return BodyRowData(NodeOf(id), BodyRowOf(id), column, role);
  return ChunkData(NodeOf(id), column, role);
}

QVariant ChunkTreeModel::ChunkData(uint32_t index, int column, int role) const {
  const ChunkNode& node = tree_[index];
  if (role == MarkRole) return column == IdColumn ? QVariant(node.hasFinding) : QVariant();
  if (column == IdColumn && node.hasFinding) {
    if (role == Qt::DecorationRole) {
      const std::optional<Severity> worst = findings_.Worst(index);
      return QApplication::style()->standardIcon(
          worst == Severity::Error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning);
    }
    if (role == Qt::ToolTipRole) return FindingsText(index);
  }
  if (role != Qt::DisplayRole) return {};
  switch (column) {
    case IdColumn:
      return IdText(node.id);
    case TypeColumn:
      return node.IsList() ? IdText(node.type) : QString();
    case OffsetColumn:
      return OffsetText(node.offset);
    case SizeColumn:
      return QString::number(node.size);
    case ValueColumn:
      if (node.body == BodyKind::Text) {
        const std::string& text = bodyRows_.Text(index);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
      }
      if (node.IsList()) return CountText(node.children, "chunk", "chunks");
      if (node.body == BodyKind::Idx1 || node.body == BodyKind::OdmlIndex) {
        const BodyRows& rows = bodyRows_.Rows(index);
        if (rows.table.entry != nullptr)
          return CountText(rows.entryRows + rows.entriesLeft, "entry", "entries");
      }
      return {};
    default:
      return {};
  }
}

QVariant ChunkTreeModel::BodyRowData(uint32_t node, uint32_t row, int column, int role) const {
  const bool markRole = role == MarkRole || role == Qt::DecorationRole || role == Qt::ToolTipRole;
  if (role != Qt::DisplayRole && !(markRole && column == IdColumn && tree_[node].hasFinding))
    return {};
  const BodyRows& rows = bodyRows_.Rows(node);
  if (role != Qt::DisplayRole) {
    if (row < rows.fields.size() || row - rows.fields.size() >= rows.entryRows) return {};
    return EntryMark(node, row - rows.fields.size(), role);
  }
  const uint64_t body = tree_[node].BodyStart();
  if (row < rows.fields.size()) {
    const DecodedField& field = rows.fields[row];
    switch (column) {
      case IdColumn:
        return QString::fromLatin1(field.field->name.data(),
                                   static_cast<qsizetype>(field.field->name.size()));
      case OffsetColumn:
        return OffsetText(body + field.field->offset);
      case SizeColumn:
        return QString::number(FieldWidth(field.field->form));
      case ValueColumn:
        return FieldText(*field.field, field.raw);
      default:
        return {};
    }
  }
  const uint64_t entry = row - rows.fields.size();
  if (entry >= rows.entryRows) {
    return column == ValueColumn
               ? CountText(rows.entriesLeft, "more entry, not shown", "more entries, not shown")
               : QVariant();
  }
  const IndexTable& table = rows.table;
  switch (column) {
    case IdColumn:
      return QStringLiteral("[%1]").arg(entry);
    case OffsetColumn:
      return OffsetText(table.first + entry * table.stride);
    case SizeColumn:
      return QString::number(table.stride);
    case ValueColumn: {
      const IndexEntry* const read = bodyRows_.Entry(node, entry);
      return read != nullptr ? EntryText(*table.entry, *read)
                             : QStringLiteral("(could not be read)");
    }
    default:
      return {};
  }
}

QVariant ChunkTreeModel::EntryMark(uint32_t node, uint64_t entry, int role) const {
  const Finding* const finding = findings_.OfEntry(node, entry);
  if (role == MarkRole) return finding != nullptr;
  if (finding == nullptr) return {};
  if (role == Qt::DecorationRole)
    return QApplication::style()->standardIcon(finding->severity == Severity::Error
                                                   ? QStyle::SP_MessageBoxCritical
                                                   : QStyle::SP_MessageBoxWarning);
  return QString::fromStdString(finding->message);
}

QString ChunkTreeModel::FindingsText(uint32_t node) const {
  QStringList lines;
  for (const Finding& finding : findings_.Of(node)) {
    const std::string_view kind = KindName(finding.kind);
    lines << QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size())) + ": " +
                 QString::fromStdString(finding.message);
  }
  return lines.isEmpty() ? QStringLiteral("A finding concerns this chunk") : lines.join('\n');
}

}  // namespace brisquen
