#pragma once
// A cell too narrow for its text shows the text cut short; this delegate gives such a cell its
// whole text as a tooltip. A cell whose model gives a tooltip of its own keeps that one.

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace brisquen {

class CutTextTips : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The tooltip of the cell as the view shows it now: the model's own, or the whole text
  // where the cell cuts it, or empty.
  QString TipOf(const QAbstractItemView& view, const QModelIndex& index) const;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

// Gives the view such a delegate.
void ShowCutTextAsTips(QAbstractItemView* view);

}  // namespace brisquen
