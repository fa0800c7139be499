#include "shell/StructureWindow.h"

#include <malloc.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <new>

#include "platform/Format.h"
#include "shell/ChunkSearch.h"
#include "shell/CursorValues.h"
#include "shell/FindingsList.h"
#include "shell/FramePane.h"
#include "shell/FrameTimeline.h"
#include "shell/HexPane.h"
#include "shell/MendDialog.h"
#include "shell/NumberTexts.h"
#include "shell/RecentFiles.h"
#include "shell/RowFilling.h"
#include "shell/TreeLevels.h"
#include "shell/WindowSettings.h"

namespace brisquen {

namespace {
// More rows than this in the first list, opened while it held few, close it again.
constexpr int kMostRowsOpenedUnasked = 100000;
// The tree's id and type columns and the start of its offsets.
constexpr int kLeastTreeBesideBytes = 240;
}  // namespace

StructureWindow::StructureWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("StructureWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  // The main window's closing ends the program, whether this one is open or not.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(QStringLiteral("Structure"));

  SearchBox = new QLineEdit();
  SearchBox->setObjectName("StructureSearch");
  SearchBox->setAccessibleName(QStringLiteral("Find a chunk"));
  SearchBox->setPlaceholderText(
      QStringLiteral("Find a chunk by id (movi, 01wb) or offset (0x4007626E)"));
  SearchBox->setClearButtonEnabled(true);
  SearchStatus = new QLabel();
  auto* const findLabel = new QLabel(QStringLiteral("&Find:"));
  findLabel->setBuddy(SearchBox);

  Tree = new QTreeView();
  Tree->setObjectName("StructureTree");
  Tree->setAccessibleName(QStringLiteral("Chunks"));
  Tree->setUniformRowHeights(true);
  Tree->setAllColumnsShowFocus(true);
  Tree->setSelectionMode(QAbstractItemView::SingleSelection);
  Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  Tree->setModel(&model_);
  Tree->header()->setObjectName("TreeColumns");
  Tree->header()->setStretchLastSection(true);
  // The value, last, takes what is left.
  Tree->setColumnWidth(ColumnOf(NamedColumn::Id), 170);
  Tree->setColumnWidth(ColumnOf(NamedColumn::Type), 50);
  Tree->setColumnWidth(ColumnOf(NamedColumn::Offset), 90);
  // Room for a frame's size of megabytes, in decimal and hexadecimal.
  Tree->setColumnWidth(ColumnOf(NamedColumn::Size), 140);

  FindingsSummary = new QLabel(QStringLiteral("Findings"));
  // A long summary beside the mend button would make the tree's side too wide to leave the
  // bytes their row on a small screen: it wraps instead.
  FindingsSummary->setWordWrap(true);
  Findings = new FindingsList();
  Bytes = new HexPane();
  Bytes->SetReader([this](uint64_t position, unsigned char* out, size_t count) {
    return viewed_.Read(position, out, count);
  });
  Picture = new FramePane();
  Timeline = new FrameTimeline();
  Timeline->OnChosen = [this](uint64_t offset) { SelectOffset(offset); };
  cancelFrames_ = new QPushButton(QStringLiteral("Cancel"));
  cancelFrames_->setObjectName("CancelFrameCheck");
  cancelFrames_->hide();
  frameTimer_ = new QTimer(this);
  frameTimer_->setInterval(100);
  connect(frameTimer_, &QTimer::timeout, this, [this] { ShowFrameProgress(); });
  connect(cancelFrames_, &QPushButton::clicked, this, [this] { CancelFrameCheck(); });
  Values = new CursorValues();
  Bytes->OnCursorMoved = [this](uint64_t position) { ShowValuesAt(position); };
  Bytes->OnByteClicked = [this](uint64_t position) { SelectByte(position); };
  Status = new QLabel();
  Status->setObjectName("StructureStatus");
  Progress = new QProgressBar();
  Progress->setRange(0, 1000);
  Progress->setMaximumWidth(200);
  Progress->hide();

  auto* const findings = new QWidget();
  auto* const findingsLayout = new QVBoxLayout(findings);
  findingsLayout->setContentsMargins(0, 0, 0, 0);
  saveMended_ = new QPushButton(QStringLiteral("Save &Mended Copy..."));
  saveMended_->setObjectName("SaveMendedCopy");
  saveMended_->hide();
  auto* const findingsTop = new QHBoxLayout();
  findingsTop->addWidget(FindingsSummary, 1);
  findingsTop->addWidget(saveMended_);
  findingsLayout->addLayout(findingsTop);
  findingsLayout->addWidget(Findings);

  auto* const left = new QSplitter(Qt::Vertical);
  left->setObjectName("TreeAndFindings");
  left->addWidget(Tree);
  left->addWidget(findings);
  left->setStretchFactor(0, 3);
  left->setStretchFactor(1, 1);
  auto* const sides = new QSplitter(Qt::Horizontal);
  sides->setObjectName("TreeAndBytes");
  auto* const bytesSide = new QWidget();
  auto* const bytesLayout = new QVBoxLayout(bytesSide);
  bytesLayout->setContentsMargins(0, 0, 0, 0);
  bytesLayout->addWidget(Bytes, 1);
  bytesLayout->addWidget(Values);
  sides->addWidget(left);
  // The picture of the chunk selected below its bytes, which keep most of the height.
  auto* const bytesAndPicture = new QSplitter(Qt::Vertical);
  bytesAndPicture->setObjectName("BytesAndPicture");
  bytesAndPicture->addWidget(bytesSide);
  bytesAndPicture->addWidget(Picture);
  bytesAndPicture->setStretchFactor(0, 3);
  bytesAndPicture->setStretchFactor(1, 1);
  sides->addWidget(bytesAndPicture);
  // The tree takes what the window gains; the bytes keep the width of a row.
  sides->setStretchFactor(0, 1);
  sides->setStretchFactor(1, 0);

  auto* const searchRow = new QHBoxLayout();
  searchRow->addWidget(findLabel);
  searchRow->addWidget(SearchBox, 2);
  searchRow->addWidget(SearchStatus, 1);
  auto* const statusRow = new QHBoxLayout();
  statusRow->addWidget(Status, 1);
  statusRow->addWidget(Progress);
  statusRow->addWidget(cancelFrames_);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(searchRow);
  layout->addWidget(sides, 1);
  layout->addWidget(Timeline);
  layout->addLayout(statusRow);

  filling_ = new RowFilling(*Tree);
  // Closed by a person, the first list is opened again only when asked.
  connect(Tree, &QTreeView::collapsed, this, [this] { firstOpenedUnasked_ = false; });
  connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { CurrentChanged(current); });
  connect(SearchBox, &QLineEdit::textEdited, this, [this] { Search(false); });
  connect(SearchBox, &QLineEdit::returnPressed, this,
          [this] { Search(true, QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)); });
  Findings->OnChosen = [this](uint32_t node, uint64_t offset) {
    if (const Finding* const finding = Findings->Current())
      ShowFinding(*finding);
    else
      SelectNode(node, offset);
  };
  KeepWithinLevels(*Tree, [this] {
    SearchStatus->setText(QStringLiteral("The tree opens no deeper than %1 levels, and * opens "
                                         "no more than %2 rows")
                              .arg(kMostOpenLevels)
                              .arg(kMostOpenedByStar));
  });
  connect(saveMended_, &QPushButton::clicked, this, [this] { SaveMendedCopy(); });
  MakeMenus();
  layout->setMenuBar(Menus);
  MakeContextMenus();

  setAcceptDrops(true);
  SearchBox->setAcceptDrops(false);
  Status->setText(QStringLiteral(
      "Scan a file in the main window, open one here (Ctrl+O) or drop one here to see its "
      "structure"));
  Findings->clear();
  Tree->setFocus();

  settings_ =
      std::make_unique<WindowSettings>(this, QList<QSplitter*>{sides, left},
                                       QList<QHeaderView*>{Tree->header(), Findings->header()});
  if (settings_->Restore()) {
    FitWindowIntoWorkArea(this);
  } else {
    PlaceWindowInWorkArea(this, kDesignedWidth, kDesignedHeight);
    // On a small screen the bytes keep the width of a whole row, text and all, where the tree
    // keeps its id and type columns beside them; where not even that, the tree keeps room for
    // its values and the bytes scroll.
    if (width() < kDesignedWidth) {
      const int room = width() - layout->contentsMargins().left() -
                       layout->contentsMargins().right() - sides->handleWidth();
      const int row = Bytes->sizeHint().width();
      if (room - row >= kLeastTreeBesideBytes)
        sides->setSizes({room - row, row});
      else
        sides->setSizes({room * 3 / 5, room * 2 / 5});
    }
  }
}

StructureWindow::~StructureWindow() = default;

bool StructureWindow::Reading() const {
  return reading_ != nullptr && !reading_->Stopped();
}

void StructureWindow::ShowFile(const std::string& path) {
  // The reading of the file before ends here, before anything of this one is shown.
  reading_.reset();
  CancelFrameCheck();
  Picture->Clear();
  Timeline->Clear();
  if (path == path_ && !pendingOffset_) {
    const uint32_t node = CurrentNode();
    if (node != kNoNode) pendingOffset_ = model_.Tree()[node].offset;
  }
  path_ = path;
  RememberRecentFile(path);
  const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
  setWindowTitle(QStringLiteral("Structure - ") + name);
  model_.Reset();
  findings_.reset();
  viewed_.Close();
  viewedOpened_ = false;
  expandedFirst_ = false;
  firstOpenedUnasked_ = false;
  Bytes->Clear();
  Findings->ShowNote(QStringLiteral("The findings follow once the whole file is read"));
  FindingsSummary->setText(QStringLiteral("Findings"));
  saveMended_->hide();
  SearchStatus->clear();
  Status->setText(QStringLiteral("Reading ") + name);
  Progress->setValue(0);
  Progress->show();
  reading_ = std::make_unique<BackgroundReading>(
      path, [this](const BackgroundReading::Batch& batch) { TakeBatch(batch); },
      [this](StructureResult& result) { TakeEnd(result); }, BackgroundReading::Extras::FrameStrip);
}

void StructureWindow::OpenViewedFile(uint64_t size) {
  if (viewedOpened_) return;
  viewedOpened_ = true;
  // Without it the tree still shows every chunk; only fields, entries and bytes stay empty.
  viewed_.Open(path_, size);
  model_.SetBodies(viewed_.Bodies(), viewed_.Size());
}

void StructureWindow::TakeBatch(const BackgroundReading::Batch& batch) {
  OpenViewedFile(batch.progress.fileSize);
  try {
    model_.Append(batch.nodes);
  } catch (const std::bad_alloc&) {
    // Only stopped: the reading is deleted when the next one begins or the window goes, never
    // while it hands over a batch.
    reading_->Stop();
    Progress->hide();
    Status->setText(QStringLiteral("There is not enough memory to show more of the file's ") +
                    CountText(model_.Tree().Size(), "chunk", "chunks") + QLatin1Char('.'));
    return;
  }
  ShowProgress(batch.progress);
  ShowArrivedRows();
}

void StructureWindow::ShowProgress(const ReadProgress& progress) {
  const QString chunks = CountText(model_.Tree().Size(), "chunk", "chunks");
  if (progress.fileSize == 0 || progress.covered >= progress.fileSize) {
    Progress->setValue(Progress->maximum());
    Status->setText(chunks + QStringLiteral(", checking the index tables and headers..."));
    return;
  }
  const auto share = static_cast<int>(progress.covered * 1000 / progress.fileSize);
  Progress->setValue(share);
  Status->setText(QStringLiteral("Reading: %1 so far, %2%")
                      .arg(chunks)
                      .arg(QLocale::c().toString(share / 10.0, 'f', 1)));
}

void StructureWindow::TakeEnd(StructureResult& result) {
  OpenViewedFile(result.fileSize);
  // Its thread has handed over its last; it is joined here, the object kept until the next.
  reading_->Stop();
  Progress->hide();
  const uint32_t chunks = model_.Tree().Size();
  try {
    ShowEnd(result, chunks);
  } catch (const std::bad_alloc&) {
    // The tree shown so far stays; only the findings, or some of their marks, are missing.
    result.tree = ChunkTree();
    ::malloc_trim(0);
    Status->setText(CountText(chunks, "chunk", "chunks") +
                    QStringLiteral(" read; there is not enough memory to show the findings"));
    Findings->ShowNote(QStringLiteral("No findings: there is not enough memory to show them"));
  }
  ShowArrivedRows();
}

void StructureWindow::ShowEnd(StructureResult& result, uint32_t chunks) {
  model_.Finish(reading_->MarkedNodes(), result.findings.Listed());
  // The reader's tree was as large as the window's: the picture pane takes it where it is
  // needed, as it would take a copy; otherwise it goes, and the allocator keeps what is freed
  // unless told to give it back (what the reading freed, it was told on its thread).
  if (result.end == ReadEnd::Finished) {
    Picture->SetFile(path_, std::move(result.tree));
  } else {
    result.tree = ChunkTree();
    ::malloc_trim(0);
  }
  switch (result.end) {
    case ReadEnd::Finished: {
      const QString summary = QString::fromStdString(brisquen::FindingsSummary(result.findings));
      Status->setText(CountText(chunks, "chunk", "chunks") + QStringLiteral(", ") + summary);
      FindingsSummary->setText(QStringLiteral("Findings: ") + summary);
      Findings->Show(result.findings.Listed());
      saveMended_->setVisible(result.findings.Errors() > 0);
      Timeline->SetMarks(reading_->TakeStripMarks(), result.fileSize, result.findings.Listed());
      findings_ = std::move(result.findings);
      break;
    }
    case ReadEnd::Stopped:
      Status->setText(QStringLiteral("Stopped after ") + CountText(chunks, "chunk", "chunks"));
      Findings->ShowNote(QStringLiteral("The reading was stopped before the findings"));
      break;
    case ReadEnd::NotOpened:
    case ReadEnd::ReadFailed: {
      const QString problem = QString::fromStdString(result.problem);
      Status->setText(CountText(chunks, "chunk", "chunks") + QStringLiteral(" read; ") + problem);
      Findings->ShowNote(QStringLiteral("No findings: ") + problem);
      break;
    }
  }
}

void StructureWindow::ShowArrivedRows() {
  if (!expandedFirst_ && model_.rowCount() > 0) {
    expandedFirst_ = true;
    Tree->expand(model_.index(0, 0));
    firstOpenedUnasked_ = true;
    if (!pendingOffset_) SelectIndex(model_.index(0, 0));
  }
  // The first list was opened unasked, while it held a few chunks; once it holds very many
  // (a file of millions of chunks right in the RIFF form), each batch would lay out its rows
  // again: it is closed, and opened only where a person or a search asks.
  const QModelIndex first = model_.index(0, 0);
  if (firstOpenedUnasked_ && first.isValid() &&
      model_.Tree().ChildCount(model_.TargetOf(first).node) > kMostRowsOpenedUnasked) {
    firstOpenedUnasked_ = false;
    Tree->collapse(first);
  }
  filling_->Resume();
  SelectPendingOffset();
}

void StructureWindow::SelectOffset(uint64_t offset) {
  pendingOffset_ = offset;
  SelectPendingOffset();
}

void StructureWindow::SelectPendingOffset() {
  if (!pendingOffset_) return;
  const ChunkTree& tree = model_.Tree();
  // Chunks arrive in the order of their offsets: once one starts at or past the offset, every
  // chunk that could hold it is there.
  const bool arrived =
      !Reading() || (!tree.Empty() && tree[tree.Size() - 1].offset >= *pendingOffset_);
  if (!arrived) return;
  const uint64_t offset = *pendingOffset_;
  pendingOffset_.reset();
  SelectAt(offset);
}

uint32_t StructureWindow::SelectAt(uint64_t offset) {
  const uint32_t node = ChunkHolding(model_.Tree(), offset);
  if (node == kNoNode) return node;
  const std::optional<uint64_t> entry = model_.EntryAt(node, offset);
  const QModelIndex chunk = model_.ReachNode(node);
  SelectIndex(entry ? model_.IndexOfEntry(node, *entry) : chunk);
  return node;
}

void StructureWindow::SelectNode(uint32_t node, uint64_t offset) {
  if (node < model_.Tree().Size())
    SelectIndex(model_.ReachNode(node));
  else
    SelectAt(offset);
}

void StructureWindow::SelectIndex(const QModelIndex& index) {
  if (!index.isValid()) return;
  // A row asked for inside the first list keeps it open, however many chunks it gets.
  if (index != model_.index(0, 0)) firstOpenedUnasked_ = false;
  const QModelIndex shown = OpenTowards(*Tree, index);
  Tree->selectionModel()->setCurrentIndex(
      shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Tree->scrollTo(shown, QAbstractItemView::PositionAtCenter);
  shownShallower_ = shown != index;
  if (shownShallower_) SearchStatus->setText(LevelLimitNote());
}

QString StructureWindow::LevelLimitNote() {
  return QStringLiteral("Deeper than the tree opens (%1 levels): the list that holds it is shown")
      .arg(kMostOpenLevels);
}

void StructureWindow::ShowSearchStatus(const QString& text) {
  SearchStatus->setText(shownShallower_ ? text + QStringLiteral(" - ") + LevelLimitNote() : text);
}

uint32_t StructureWindow::CurrentNode() const {
  return model_.TargetOf(Tree->currentIndex()).node;
}

void StructureWindow::CurrentChanged(const QModelIndex& current) {
  const ChunkTreeModel::RowTarget target = model_.TargetOf(current);
  if (target.node == kNoNode) return Bytes->Clear();
  const ChunkNode& node = model_.Tree()[target.node];
  const uint64_t size = viewed_.Size();
  HexPane::Range range;
  range.begin = std::min(node.offset, size);
  range.bodyBegin = std::min(node.BodyStart(), size);
  range.bodyEnd = std::min(node.End(), size);
  range.end = std::min(node.PaddedEnd(), size);
  range.markBegin = target.begin;
  range.markEnd = target.end;
  Bytes->Show(range);
  Picture->ShowChunk(target.node);
  Timeline->SetSelection(node.offset);
}

void StructureWindow::Search(bool next, bool backward) {
  const ChunkQuery query = ParseChunkQuery(SearchBox->text().toLatin1().toStdString());
  if (query.Empty()) return SearchStatus->clear();
  const ChunkTree& tree = model_.Tree();
  const uint32_t current = CurrentNode();
  if (query.id) {
    // While typing, the selection itself may match; Enter goes on past it.
    const uint32_t from =
        next ? current : (current == 0 || current == kNoNode ? kNoNode : current - 1);
    const uint32_t found = backward ? PreviousChunkWithId(tree, *query.id, current)
                                    : NextChunkWithId(tree, *query.id, from);
    if (found != kNoNode) {
      SelectIndex(model_.ReachNode(found));
      const IdMatches matches = CountChunksWithId(tree, *query.id, found);
      ShowSearchStatus(QString::number(matches.before + 1) + QStringLiteral(" of ") +
                       QString::number(matches.count));
      return;
    }
  }
  if (query.offset) {
    const uint32_t node = SelectAt(*query.offset);
    if (node != kNoNode) {
      MarkOffset(*query.offset);
      const QString offset = OffsetText(*query.offset);
      ShowSearchStatus(*query.offset < tree[node].PaddedEnd()
                           ? QStringLiteral("Holds offset ") + offset
                           : QStringLiteral("Last chunk before offset ") + offset);
      return;
    }
  }
  SearchStatus->setText(query.offset ? QStringLiteral("No chunk starts at or before that offset")
                                     : QStringLiteral("No chunk has that id"));
}

void StructureWindow::SaveMendedCopy() {
  if (path_.empty()) return;
  // The copy is opened here, as the main window hands over a file it has scanned.
  MendDialog::ShowFor(this, path_, [this](const std::string& copy) { ShowFile(copy); });
}

void StructureWindow::closeEvent(QCloseEvent* event) {
  // At once, not when the window is deleted once this event is over.
  if (reading_) reading_->Stop();
  settings_->Save();
  QWidget::closeEvent(event);
}

}  // namespace brisquen
