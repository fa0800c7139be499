// The form description of the main window: its controls, where they sit and how they follow
// the window's edges, designed at 96 pixels per inch.

#include <QFont>
#include <QIcon>

#include "Unit1.h"

namespace brisquen {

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
  for (int size : {16, 32, 48, 64, 128, 256})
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
  Place(Button1, 535, 4, 28, 25, akTop | akRight);

  ShowJunkCheckBox = new TCheckBox("Show JUNK");
  ShowJunkCheckBox->setObjectName("ShowJunkCheckBox");
  Place(ShowJunkCheckBox, 3, 36, 88, 17, akLeft | akTop);

  ShowIndexTableCheckBox = new TCheckBox("Show Index Table");
  ShowIndexTableCheckBox->setObjectName("ShowIndexTableCheckBox");
  Place(ShowIndexTableCheckBox, 108, 36, 115, 17, akLeft | akTop);

  StopButton = new TButton("Stop");
  StopButton->setObjectName("StopButton");
  Place(StopButton, 488, 33, 75, 25, akTop | akRight);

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
  Created();
}

}  // namespace brisquen
