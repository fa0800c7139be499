#pragma once
// How deep the structure window opens its tree. A tree view lays out its open rows with one
// recursion per open level, so a file of tens of thousands of nested lists, opened down to its
// last level, overflows the stack: the view opens at most kMostOpenLevels levels, whatever asks
// (a search, a double click in the listing, a finding, the * key, the Right key held down).

#include <QModelIndex>
#include <cstddef>
#include <functional>

class QTreeView;

namespace brisquen {

// Far deeper than any real file nests, and a small part of the stack to lay out.
constexpr int kMostOpenLevels = 1000;
// The rows the * key opens at most: what a person can look through, opened in a moment.
constexpr size_t kMostOpenedByStar = 20000;

// Opens the ancestors of `index` from the top, as far as the limit lets it, and returns the row
// to select: `index` itself, or its ancestor on the deepest level the view may show.
QModelIndex OpenTowards(QTreeView& tree, const QModelIndex& index);

// Opens what lies under `index`, breadth first, down to the level limit and at most `most` rows
// (as the * key does, which alone would open every row of the subtree); false when a limit
// stopped it.
bool OpenBelow(QTreeView& tree, const QModelIndex& index, size_t most);

// Keeps the view within the limit from now on: a row opened past it is closed again, and the *
// key opens what OpenBelow opens. `onLimit` is called each time a limit stops an opening.
void KeepWithinLevels(QTreeView& tree, std::function<void()> onLimit);

}  // namespace brisquen
