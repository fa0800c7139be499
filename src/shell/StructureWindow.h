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
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/BackgroundFrameCheck.h"
#include "shell/BackgroundReading.h"
#include "shell/ChunkTreeModel.h"
#include "shell/FilesInUse.h"
#include "shell/ViewedFile.h"

class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeView;

namespace brisquen {

class RowFilling;

class CursorValues;
class FindingsList;
class FramePane;
class FrameTimeline;
class HexPane;
class WindowSettings;

class StructureWindow : public QWidget {
 public:
  // Its size where the work area allows, in device-independent pixels; smaller where not.
  static constexpr int kDesignedWidth = 1100;
  static constexpr int kDesignedHeight = 700;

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
  // that holds the offset typed; `next` goes on past the selection (Enter), `backward` goes
  // back from it instead (Shift+Enter).
  void Search(bool next, bool backward = false);

  // The commands of the menus (StructureWindowCommands.cpp).
  // Edit > Copy: what the focus is on: the tree's row, the findings selected, the hex pane's
  // rows in view, the search box's text.
  void CopySelection();
  void FindForwards() { Search(true); }
  void FindBackwards() { Search(true, true); }
  // Esc in the search box: empties it, and the focus goes back to the tree.
  void CloseSearch();
  // A file dialog, then what brisquen-list --check or --json writes for the file shown.
  void ExportFindings();
  void ExportJson();
  // The tree and the findings shown, as CSV.
  void ExportTreeCsv();
  void ExportFindingsCsv();
  // Files of its own (StructureWindowFiles.cpp): Ctrl+O, File > Open Recent, a file dropped
  // on the window; the main window goes on showing its own.
  void OpenFile();
  // Ctrl+G: the search box, ready for an offset in hexadecimal.
  void GoToOffset();
  // Help: the keys (F1) and About, in boxes that do not block the window.
  void ShowKeys();
  void ShowAbout();
  // Selects the row of a finding (the deepest at its offset: the index entry, or the field it
  // is about) and marks the bytes it concerns (StructureWindowPlaces.cpp).
  void ShowFinding(const Finding& finding);
  // Frames > Check Frames: the file checked again with every frame decoded, on a thread of its
  // own, its progress shown with a Cancel; its findings replace the list's, and the strip
  // shows the frames that do not decode (StructureWindowFrames.cpp).
  void CheckFrames();
  void CancelFrameCheck();
  bool CheckingFrames() const { return frameCheck_ != nullptr; }

  // The context menus of the tree (for the row at `index`) and of the findings list.
  void FillTreeMenu(QMenu& menu, const QModelIndex& index);
  void FillFindingsMenu(QMenu& menu);

  // What the search box's status says of a row that lies deeper than the tree opens.
  static QString LevelLimitNote();

  ChunkTreeModel& Model() { return model_; }
  QLineEdit* SearchBox;
  QLabel* SearchStatus;
  QTreeView* Tree;
  FindingsList* Findings;
  QLabel* FindingsSummary;
  HexPane* Bytes;
  FramePane* Picture;
  FrameTimeline* Timeline;
  // Under the bytes: what those at the cursor read as.
  CursorValues* Values;
  QLabel* Status;
  QProgressBar* Progress;
  QMenuBar* Menus;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void TakeBatch(const BackgroundReading::Batch& batch);
  void TakeEnd(StructureResult& result);
  // The reading's end: its marks, findings and summary; may run out of memory.
  void ShowEnd(StructureResult& result, uint32_t chunks);
  void OpenViewedFile(uint64_t size);
  void ShowProgress(const ReadProgress& progress);
  // The first rows expanded and the first chunk selected once there are any, and the chunk
  // asked for selected once it has arrived.
  void ShowArrivedRows();
  void SelectPendingOffset();
  // Selects the chunk that holds the offset, or the entry of its table; the chunk, kNoNode for
  // none.
  uint32_t SelectAt(uint64_t offset);
  // Selects the row, or where it lies deeper than the tree opens, its ancestor on the deepest
  // level that opens, and says so.
  void SelectIndex(const QModelIndex& index);
  // A search's outcome, with the note of a selection shown shallower.
  void ShowSearchStatus(const QString& text);
  void SelectNode(uint32_t node, uint64_t offset);
  void CurrentChanged(const QModelIndex& current);
  // The chunk of the current row, kNoNode for none.
  uint32_t CurrentNode() const;
  // Marks bytes of the chunk shown in the hex pane and brings them into view; the byte at an
  // offset searched where the row selected marks none of its own.
  void MarkBytes(uint64_t begin, uint64_t end);
  void MarkOffset(uint64_t offset);
  // A byte clicked in the hex pane: the deepest row that holds it is selected, the field or
  // the index entry, or else the chunk (StructureWindowPlaces.cpp).
  void SelectByte(uint64_t offset);
  void ShowValuesAt(uint64_t offset);
  void MakeMenus();
  void MakeContextMenus();
  void Export(bool json);
  void ShowFrameCheck(BackgroundFrameCheck::End& end);
  void ShowFrameProgress();
  // Asks for a name beside the file shown, ending in `ending`, and writes there; `write` says
  // why it could not, empty when it could.
  void ExportText(const char* what, const QString& ending, const char* filter,
                  const std::function<std::string(const std::string& target)>& write);
  void MakeRecentMenu();
  void FillRecentMenu();

  ChunkTreeModel model_;
  // The findings of a finished reading, which the exports write with the model's tree.
  std::optional<FindingList> findings_;
  ViewedFile viewed_;
  bool viewedOpened_ = false;
  std::unique_ptr<BackgroundReading> reading_;
  std::string path_;
  FileInUse pathInUse_{[this] { return path_; }};
  std::optional<uint64_t> pendingOffset_;
  bool expandedFirst_ = false;
  std::unique_ptr<WindowSettings> settings_;
  // The first list is open because the window opened it, not because anyone asked.
  bool firstOpenedUnasked_ = false;
  // The last selection is an ancestor of the row asked for, which lies deeper than the tree
  // opens.
  bool shownShallower_ = false;
  QPushButton* saveMended_;
  QMenu* recent_ = nullptr;
  RowFilling* filling_;
  std::unique_ptr<BackgroundFrameCheck> frameCheck_;
  uint64_t frameChecks_ = 0;  // the checks begun: an end of one superseded is dropped
  QPushButton* cancelFrames_;
  QTimer* frameTimer_;
};

}  // namespace brisquen
