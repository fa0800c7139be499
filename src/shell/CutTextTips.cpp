/*
 * Decides, when a tooltip is asked for, whether a cell needs one, by comparing the width its
 * content wants with the width the view gives it. Nothing is stored, so a resized column counts at
 * once.
 */
#include "shell/CutTextTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace brisquen {

QString CutTextTips::TipOf(const QAbstractItemView& view, const QModelIndex& index) const {
  if (!index.isValid()) return {};
  const QString own = index.data(Qt::ToolTipRole).toString();
  if (!own.isEmpty()) return own;
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return {};
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.font = view.font();
  // The view's font is set before this call, which replaces it where the model gives a font of its
  // own.
  initStyleOption(&option, index);
  return sizeHint(option, index).width() > view.visualRect(index).width() ? text : QString();
}

bool CutTextTips::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                            const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString tip = TipOf(*view, index);
  if (tip.isEmpty()) {
    // Otherwise the tip of a neighbouring cell could linger.
    QToolTip::hideText();
    return false;
  }
  QToolTip::showText(event->globalPos(), tip, view, view->visualRect(index));
  return true;
}

void ShowCutTextAsTips(QAbstractItemView* view) {
  // The view becomes the delegate's parent and deletes it, as setItemDelegate takes no ownership.
  view->setItemDelegate(new CutTextTips(view));
}

}  // namespace brisquen
