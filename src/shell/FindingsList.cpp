/*
 * Fills a three-column tree with findings and keeps a copy of them in shown_. Each row carries its
 * finding's chunk, offset and index into that copy, so a choice is reported through OnChosen and a
 * selection is turned back into findings without parsing the row's text. Rows and shown_ are
 * replaced together, which keeps the indexes right. A note row carries none of this data, and so
 * counts as no finding.
 */
#include "shell/FindingsList.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "decoders/TextBytes.h"
#include "shell/FocusMark.h"
#include "shell/NumberTexts.h"

namespace brisquen {

namespace {
constexpr int kNodeRole = Qt::UserRole;
constexpr int kOffsetRole = Qt::UserRole + 1;
constexpr int kListedRole = Qt::UserRole + 2;  // the finding's place in `shown_`
}  // namespace

FindingsList::FindingsList() {
  setObjectName("FindingsList");
  setAccessibleName(QStringLiteral("Findings"));
  setColumnCount(3);
  setHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Offset"), QStringLiteral("Message")});
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  // Several are copied together, as brisquen-list --check writes them.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  header()->setObjectName("FindingsColumns");
  header()->setStretchLastSection(true);
  // A click on the row that is already current changes no current item, so clicks, moves by key
  // and activation are each connected. One action can therefore call OnChosen more than once for
  // the same row, and its handler must bear that.
  connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Choose(item); });
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { Choose(item); });
  connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { Choose(item); });
}

void FindingsList::Show(const std::vector<Finding>& findings) {
  clear();
  shown_ = findings;
  if (findings.empty()) return ShowNote(QStringLiteral("No findings"));
  QList<QTreeWidgetItem*> items;
  const QFont numberFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  for (const Finding& finding : findings) {
    auto* item = new QTreeWidgetItem();
    const std::string_view kind = KindName(finding.kind);
    item->setText(KindColumn,
                  QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size())));
    item->setIcon(KindColumn,
                  QApplication::style()->standardIcon(finding.severity == Severity::Error
                                                          ? QStyle::SP_MessageBoxCritical
                                                          : QStyle::SP_MessageBoxWarning));
    item->setToolTip(KindColumn, QString::fromLatin1(SeverityName(finding.severity).data()));
    item->setText(OffsetColumn, OffsetText(finding.offset));
    item->setFont(OffsetColumn, numberFont);
    std::string message;
    AppendVisible(message, finding.message);
    item->setText(MessageColumn, QString::fromStdString(message));
    item->setToolTip(MessageColumn, item->text(MessageColumn));
    // The three values lie on the kind column whatever column is clicked, and the readers below
    // ask for them there.
    item->setData(KindColumn, kNodeRole, QVariant::fromValue<quint32>(finding.node));
    item->setData(KindColumn, kOffsetRole, QVariant::fromValue<quint64>(finding.offset));
    // The row is not yet in `items`, so the size is its own index: 0 for the first, matching
    // shown_[0].
    item->setData(KindColumn, kListedRole, QVariant::fromValue<qulonglong>(items.size()));
    items << item;
  }
  addTopLevelItems(items);
  resizeColumnToContents(KindColumn);
  resizeColumnToContents(OffsetColumn);
}

void FindingsList::ShowNote(const QString& note) {
  clear();
  shown_.clear();
  auto* item = new QTreeWidgetItem();
  item->setText(MessageColumn, note);
  // Without flags the note can be neither selected nor activated.
  item->setFlags(Qt::NoItemFlags);
  addTopLevelItem(item);
}

std::vector<Finding> FindingsList::Selected() const {
  std::vector<size_t> places;
  for (const QTreeWidgetItem* item : selectedItems()) {
    const QVariant place = item->data(KindColumn, kListedRole);
    // The note row has no index, and an index beyond shown_ is passed over rather than read.
    if (place.isValid() && place.toULongLong() < shown_.size())
      places.push_back(static_cast<size_t>(place.toULongLong()));
  }
  // In the order of the list, whatever the order they were picked in.
  std::sort(places.begin(), places.end());
  std::vector<Finding> selected;
  for (const size_t place : places) selected.push_back(shown_[place]);
  return selected;
}

// The pointer leads into shown_, so it holds until the next Show or ShowNote.
const Finding* FindingsList::Current() const {
  const QTreeWidgetItem* item = currentItem();
  if (item == nullptr) return nullptr;
  const QVariant place = item->data(KindColumn, kListedRole);
  if (!place.isValid() || place.toULongLong() >= shown_.size()) return nullptr;
  return &shown_[static_cast<size_t>(place.toULongLong())];
}

// The item is null when the current row goes away, and the node is not valid on a note row;
// neither is reported.
void FindingsList::Choose(QTreeWidgetItem* item) {
  if (item == nullptr || !OnChosen) return;
  const QVariant node = item->data(KindColumn, kNodeRole);
  if (!node.isValid()) return;
  OnChosen(node.value<quint32>(), item->data(KindColumn, kOffsetRole).value<quint64>());
}

void FindingsList::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  QPainter painter(viewport());
  PaintFocusMark(*this, painter);
}

void FindingsList::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  // The mark runs round the whole viewport, so a repaint of the current row alone would leave
  // parts of it undrawn or stale.
  viewport()->update();
}

void FindingsList::focusOutEvent(QFocusEvent* event) {
  QTreeWidget::focusOutEvent(event);
  viewport()->update();
}

}  // namespace brisquen
