#pragma once
// The structure window: the real chunk tree of the file last scanned, the bytes of the chunk
// selected in it, and what is wrong with the file, side by side. The main window opens it
// (Ctrl+T, its output box's context menu, a double click on a line that starts with an offset)
// and hands it every file it scans afterwards.
//
// The file is read on a thread of its own (BackgroundReading); the tree fills in as batches
// arrive, the share read shows below, and the window stays usable all along. Showing another
// file, or closing the window, stops the reading at once.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shell/BackgroundReading.h"
#include "shell/ChunkTreeModel.h"
#include "shell/ViewedFile.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace brisquen {

class FindingsList;
class HexPane;

class StructureWindow : public QWidget {
 public:
  // A top-level window of its own, which `owner` keeps while it is open; it deletes itself
  // when closed.
  explicit StructureWindow(QWidget* owner = nullptr);
  ~StructureWindow() override;

  // Reads the file and shows it; a reading still running for the file shown before stops at
  // once. Showing the same file again reads it again and keeps the chunk selected.
  void ShowFile(const std::string& path);
  const std::string& Path() const { return path_; }
  // Selects the chunk that holds the offset (the entry, in an index table), at once or as soon
  // as the reading gets there.
  void SelectOffset(uint64_t offset);
  // True from ShowFile until the reading has ended.
  bool Reading() const;
  // Shows what mending the file would do and writes a mended copy where the user says, in a
  // window of its own (Ctrl+Shift+S, and a button beside the findings when there are errors).
  void SaveMendedCopy();

  // The search box: the first chunk at or after the selection with the id typed, or the chunk
  // that holds the offset typed; `next` goes on past the selection (Enter).
  void Search(bool next);

  ChunkTreeModel& Model() { return model_; }
  QLineEdit* SearchBox;
  QLabel* SearchStatus;
  QTreeView* Tree;
  FindingsList* Findings;
  QLabel* FindingsSummary;
  HexPane* Bytes;
  QLabel* Status;
  QProgressBar* Progress;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void TakeBatch(const BackgroundReading::Batch& batch);
  void TakeEnd(StructureResult& result);
  void OpenViewedFile(uint64_t size);
  void ShowProgress(const ReadProgress& progress);
  // The first rows expanded and the first chunk selected once there are any, and the chunk
  // asked for selected once it has arrived.
  void ShowArrivedRows();
  void SelectPendingOffset();
  // Selects the chunk that holds the offset, or the entry of its table; the chunk, kNoNode for
  // none.
  uint32_t SelectAt(uint64_t offset);
  void SelectIndex(const QModelIndex& index);
  void SelectNode(uint32_t node, uint64_t offset);
  void CurrentChanged(const QModelIndex& current);
  // The chunk of the current row, kNoNode for none.
  uint32_t CurrentNode() const;

  ChunkTreeModel model_;
  ViewedFile viewed_;
  bool viewedOpened_ = false;
  std::unique_ptr<BackgroundReading> reading_;
  std::string path_;
  std::optional<uint64_t> pendingOffset_;
  bool expandedFirst_ = false;
  QPushButton* saveMended_;
};

}  // namespace brisquen
