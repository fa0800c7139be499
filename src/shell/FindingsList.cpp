#include "shell/FindingsList.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QStyle>

#include "shell/NumberTexts.h"

namespace brisquen {

namespace {
constexpr int kNodeRole = Qt::UserRole;
constexpr int kOffsetRole = Qt::UserRole + 1;
}  // namespace

FindingsList::FindingsList() {
  setObjectName("FindingsList");
  setAccessibleName(QStringLiteral("Findings"));
  setColumnCount(3);
  setHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Offset"), QStringLiteral("Message")});
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(true);
  connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Choose(item); });
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { Choose(item); });
  connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { Choose(item); });
}

void FindingsList::Show(const std::vector<Finding>& findings) {
  clear();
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
    item->setText(MessageColumn, QString::fromStdString(finding.message));
    item->setToolTip(MessageColumn, item->text(MessageColumn));
    item->setData(KindColumn, kNodeRole, QVariant::fromValue<quint32>(finding.node));
    item->setData(KindColumn, kOffsetRole, QVariant::fromValue<quint64>(finding.offset));
    items << item;
  }
  addTopLevelItems(items);
  resizeColumnToContents(KindColumn);
  resizeColumnToContents(OffsetColumn);
}

void FindingsList::ShowNote(const QString& note) {
  clear();
  auto* item = new QTreeWidgetItem();
  item->setText(MessageColumn, note);
  item->setFlags(Qt::NoItemFlags);
  addTopLevelItem(item);
}

void FindingsList::Choose(QTreeWidgetItem* item) {
  if (item == nullptr || !OnChosen) return;
  const QVariant node = item->data(KindColumn, kNodeRole);
  if (!node.isValid()) return;
  OnChosen(node.value<quint32>(), item->data(KindColumn, kOffsetRole).value<quint64>());
}

}  // namespace brisquen
