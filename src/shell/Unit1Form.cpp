// The form description of the main window: its controls, where they sit and how they follow
// the window's edges, designed at 96 pixels per inch.

#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QShortcut>

#include "platform/Application.h"
#include "platform/Screen.h"
#include "shell/Unit1.h"
#include "shell/WindowFit.h"
#include "shell/WindowSettings.h"

namespace brisquen {

namespace {
// The commands of the output box's context menu, each also a key of the window's own where it
// has one. The window's layout has no room for more controls: help and About live here.
struct MenuCommand {
  const char* text;
  QKeyCombination keys;
  void (TForm1::*run)();
  bool separatorBefore = false;
};
const MenuCommand kMenuCommands[] = {
    {"&Find...", Qt::CTRL | Qt::Key_F, &TForm1::ShowFindBar},
    {"&Go to Offset...", Qt::CTRL | Qt::Key_G, &TForm1::ShowGoToOffsetBar},
    {"&Save Listing As...", Qt::CTRL | Qt::Key_S, &TForm1::SaveListingAs},
    {"Show S&tructure", Qt::CTRL | Qt::Key_T, &TForm1::ShowStructure, true},
    {"&Keys", Qt::Key_F1, &TForm1::ShowKeys, true},
    {"&About Brisquen", {}, &TForm1::ShowAbout},
};
// The keys that are in no menu.
struct OtherKey {
  const char* keys;
  const char* what;
  void (TForm1::*run)();
};
const OtherKey kOtherKeys[] = {
    {"F5", "List the file named in the name box (Enter there too)", nullptr},
    {"Ctrl+O", "Choose a file to list, as \"...\" does", &TForm1::Button1Click},
    {"Esc", "Stop the running scan, as \"Stop\" does; close the find bar", &TForm1::EscapePressed},
    {"F3", "Find the next match", &TForm1::FindForwards},
    {"Shift+F3", "Find the match before", &TForm1::FindBackwards},
};
}  // namespace

QString TForm1::KeysText() {
  QString text;
  for (const OtherKey& key : kOtherKeys)
    text += QString::fromLatin1(key.keys) + QLatin1Char('\t') + QString::fromLatin1(key.what) +
            QLatin1Char('\n');
  for (const MenuCommand& command : kMenuCommands) {
    if (command.keys == QKeyCombination()) continue;
    text +=
        QKeySequence(command.keys).toString(QKeySequence::NativeText) + QLatin1Char('\t') +
        QString::fromLatin1(command.text).remove(QLatin1Char('&')).remove(QStringLiteral("...")) +
        QLatin1Char('\n');
  }
  return text + QStringLiteral(
                    "\nA file dropped on the window is listed. A double click on a line that "
                    "starts with an offset shows that chunk in the structure window. The output "
                    "box's context menu holds these commands too.");
}

TForm1* Form1 = nullptr;

namespace {
QFont DesignFont(const char* family, int pixelHeight, QFont::StyleHint hint) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixelHeight);
  font.setStyleHint(hint);  // where the family is missing, a face of the same kind stands in
  return font;
}

// Every drawn size, so that no desktop has to scale the largest one down to 16 pixels.
QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1x%1/apps/brisquen.png").arg(size), QSize(size, size));
  return icon;
}
}  // namespace

TForm1::TForm1() {
  setObjectName("Form1");
  SetCaption("form1");
  setWindowIcon(ProgramIcon());
  move(218, 197);
  SetDesignClientSize(565, 715);
  Constraints.MinWidth = 200;
  Constraints.MinHeight = 200;
  setFont(DesignFont("MS Sans Serif", 11, QFont::SansSerif));
  KeyPreview = true;

  Memo1 = new TMemo();
  Memo1->setObjectName("Memo1");
  Memo1->setFont(DesignFont("Courier New", 12, QFont::TypeWriter));
  Memo1->Lines.Add("Memo1");
  Memo1->SetHint(QStringLiteral("Type a file name and press F5, or drop a file here"));
  Place(Memo1, 0, 63, 565, 652, akLeft | akTop | akRight | akBottom);

  OpenDialog1 = std::make_unique<TOpenDialog>(this);
  OpenDialog1->Filter = "*.avi|*.avi";
  OpenDialog1->FilterIndex = 0;
  OpenDialog1->Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing;

  Edit1 = new TEdit();
  Edit1->setObjectName("Edit1");
  Edit1->SetText("Edit1");
  Place(Edit1, 3, 6, 524, 21, akLeft | akTop | akRight);

  Button1 = new TButton("...");
  Button1->setObjectName("Button1");
  Button1->setToolTip(QStringLiteral("Choose a file to list (Ctrl+O)"));
  Place(Button1, 535, 4, 28, 25, akTop | akRight);

  ShowJunkCheckBox = new TCheckBox("Show JUNK");
  ShowJunkCheckBox->setObjectName("ShowJunkCheckBox");
  Place(ShowJunkCheckBox, 3, 36, 88, 17, akLeft | akTop);

  ShowIndexTableCheckBox = new TCheckBox("Show Index Table");
  ShowIndexTableCheckBox->setObjectName("ShowIndexTableCheckBox");
  Place(ShowIndexTableCheckBox, 108, 36, 115, 17, akLeft | akTop);

  StopButton = new TButton("Stop");
  StopButton->setObjectName("StopButton");
  StopButton->setToolTip(QStringLiteral("Stop the running scan (Esc)"));
  ShowStopAsActive(false);
  Place(StopButton, 488, 33, 75, 25, akTop | akRight);

  // Hidden below the output box until Ctrl+F or Ctrl+G opens it; the box then gives up the
  // bar's height.
  FindBar = new ListingBar();
  const int barHeight = FindBar->sizeHint().height();
  Place(FindBar, 0, 715 - barHeight, 565, barHeight, akLeft | akRight | akBottom);
  FindBar->hide();

  SaveDialog1 = std::make_unique<TSaveDialog>(this);
  SaveDialog1->Filter = "Text files (*.txt)|*.txt|All files (*)|*";

  setTabOrder(Memo1, Edit1);
  setTabOrder(Edit1, Button1);
  setTabOrder(Button1, ShowJunkCheckBox);
  setTabOrder(ShowJunkCheckBox, ShowIndexTableCheckBox);
  setTabOrder(ShowIndexTableCheckBox, StopButton);

  OnCreate = [this] { FormCreate(); };
  OnKeyUp = [this](uint16_t& key, TShiftState shift) { FormKeyUp(key, shift); };
  Button1->OnClick = [this] { Button1Click(); };
  StopButton->OnClick = [this] { StopButtonClick(); };
  OnWindowPosChanging = [this](TWindowPos& pos) { WMWindowPosChanging(pos); };
  connect(Edit1, &QLineEdit::returnPressed, this,
          [this] { Application->CallHandler([this] { Edit1KeyEnter(); }); });
  FindBar->OnFind = [this](bool forward) { FindNext(forward); };
  FindBar->OnGoToOffset = [this] { GoToOffset(); };
  FindBar->OnClose = [this] { CloseFindBar(); };
  Memo1->OnSaveSelection = [this] { SaveListing(true); };
  Memo1->OnContextMenu = [this](QMenu& menu) {
    for (const MenuCommand& command : kMenuCommands) {
      if (command.separatorBefore) menu.addSeparator();
      QAction* const action =
          menu.addAction(QString::fromLatin1(command.text), this, [this, command] {
            Application->CallHandler([this, command] { (this->*command.run)(); });
          });
      if (command.keys != QKeyCombination()) action->setShortcut(QKeySequence(command.keys));
    }
  };
  Memo1->OnLineDoubleClicked = [this](size_t line) {
    const std::optional<uint64_t> offset = Memo1->Lines.Store().OffsetOf(line);
    if (offset) Application->CallHandler([this, offset] { ShowStructureAt(*offset); });
  };
  MakeShortcuts();

  // A file dropped anywhere on the window opens it: the name box passes drops on to the form
  // instead of taking the dropped address as text.
  setAcceptDrops(true);
  Edit1->setAcceptDrops(false);
  FindBar->Input->setAcceptDrops(false);

  progressTimer_.callOnTimeout(this, [this] { ShowScanProgress(); });
  Created();
  settings_ = std::make_unique<WindowSettings>(this, QList<QSplitter*>{}, QList<QHeaderView*>{});
  settings_->Restore();
  FitIntoWorkArea();
}

void TForm1::MakeShortcuts() {
  const auto shortcut = [this](const QKeySequence& keys, void (TForm1::*command)()) {
    auto* const shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this,
            [this, command] { Application->CallHandler([this, command] { (this->*command)(); }); });
  };
  for (const OtherKey& key : kOtherKeys)
    if (key.run != nullptr) shortcut(QKeySequence(QString::fromLatin1(key.keys)), key.run);
  for (const MenuCommand& command : kMenuCommands)
    if (command.keys != QKeyCombination()) shortcut(QKeySequence(command.keys), command.run);
}

void TForm1::FitIntoWorkArea() {
  TRect area;
  if (!GetWorkArea(area)) return;
  QMargins margins = FrameMargins();
  // At a scaling such as 150 %, a frame of 25 pixels is 16.67 device-independent ones, which
  // Qt rounds down: the frame is taken a pixel larger, so that all of it fits.
  const qreal ratio = devicePixelRatioF();
  if (ratio != static_cast<int>(ratio) && !margins.isNull()) margins += QMargins(0, 0, 1, 1);
  const QRect client = geometry();
  const QRect frame = client.marginsAdded(margins);
  const TRect designed{frame.left(), frame.top(), frame.left() + frame.width(),
                       frame.top() + frame.height()};
  const TRect fitted =
      brisquen::FitIntoWorkArea(designed, area, Constraints.MinWidth, Constraints.MinHeight);
  if (fitted == designed) return;
  resize(fitted.Right - fitted.Left - margins.left() - margins.right(),
         fitted.Bottom - fitted.Top - margins.top() - margins.bottom());
  move(fitted.Left, fitted.Top);
}

void TForm1::FrameMarginsKnown() {
  // The frame may make the window too tall after all; a person has not moved it yet.
  FitIntoWorkArea();
}

}  // namespace brisquen
