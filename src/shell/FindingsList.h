#pragma once
// The findings of the structure window, under its tree: one row each with its kind, offset and
// message, errors and warnings told apart by their icons. Choosing one (a click, or the keys)
// asks the window to select the chunk it concerns.

#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "checks/Findings.h"

namespace brisquen {

class FindingsList : public QTreeWidget {
 public:
  enum Column : int { KindColumn, OffsetColumn, MessageColumn };

  FindingsList();
  void Show(const std::vector<Finding>& findings);
  // Empty, with a word on why in place of the rows ("Reading...").
  void ShowNote(const QString& note);

  // The findings selected, in the order of the list.
  std::vector<Finding> Selected() const;
  // Every finding shown, in the order of the list.
  const std::vector<Finding>& Shown() const { return shown_; }
  // The finding of the current row, nullptr for none.
  const Finding* Current() const;

  // The chunk of a finding (kNoNode when it concerns none) and its offset.
  std::function<void(uint32_t node, uint64_t offset)> OnChosen;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Choose(QTreeWidgetItem* item);

  std::vector<Finding> shown_;
};

}  // namespace brisquen
