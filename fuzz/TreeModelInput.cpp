#include "TreeModelInput.h"

#include <QApplication>
#include <QModelIndex>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

#include "InputFile.h"
#include "checks/StructureReading.h"
#include "shell/ChunkTreeModel.h"
#include "shell/ViewedFile.h"

namespace {

using brisquen::ChunkTreeModel;

// Far more rows than the seeds hold, few enough that one input walks in a moment.
constexpr size_t kMostRowsWalked = 200000;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "brisquen tree model fuzz: %s\n", what);
  std::abort();
}

// The model asks the font database for a fixed-pitch font: that needs an application, which
// needs no screen on the offscreen platform.
void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "brisquen_fuzz_tree_model";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
}

void Walk(ChunkTreeModel& model) {
  const int roles[] = {Qt::DisplayRole, Qt::ToolTipRole, Qt::DecorationRole, Qt::FontRole,
                       ChunkTreeModel::MarkRole};
  std::vector<QModelIndex> waiting{QModelIndex()};
  size_t walked = 0;
  while (!waiting.empty() && walked < kMostRowsWalked) {
    const QModelIndex parent = waiting.back();
    waiting.pop_back();
    while (model.canFetchMore(parent)) model.fetchMore(parent);
    const int rows = model.rowCount(parent);
    for (int row = 0; row < rows && walked < kMostRowsWalked; ++row, ++walked) {
      for (int column = 0; column < model.columnCount(); ++column) {
        const QModelIndex cell = model.index(row, column, parent);
        if (!cell.isValid()) Fail("a row within the count has no index");
        if (model.parent(cell) != parent) Fail("a row's parent is not the row it lies under");
        for (const int role : roles) (void)model.data(cell, role);
        (void)model.flags(cell);
        (void)model.TargetOf(cell);
      }
      const QModelIndex first = model.index(row, 0, parent);
      if (model.hasChildren(first)) waiting.push_back(first);
    }
  }
}

}  // namespace

void WalkTreeModelInput(const uint8_t* data, size_t size) {
  EnsureApplication();
  static InputFile input;
  const std::string& name = input.Write(data, size);
  brisquen::StructureResult result = brisquen::ReadStructure(name);
  brisquen::ViewedFile file;
  file.Open(name, result.fileSize);
  ChunkTreeModel model;
  model.SetBodies(file.Bodies(), file.Size());
  // Batches whose sizes the input's first byte picks, as the reading hands them over unevenly.
  const uint32_t batch = 1 + (size > 0 ? data[0] % 7 : 0);
  std::vector<brisquen::ChunkNode> nodes;
  for (uint32_t i = 0; i < result.tree.Size(); ++i) {
    nodes.push_back(result.tree[i]);
    if (nodes.size() == batch) {
      model.Append(nodes);
      nodes.clear();
    }
  }
  model.Append(nodes);
  model.Finish(result.tree, result.findings.Listed());
  Walk(model);
  // Reached directly, a late chunk is shown wherever it lies.
  if (!result.tree.Empty() && !model.ReachNode(result.tree.Size() - 1).isValid())
    Fail("the last chunk cannot be reached");
}
