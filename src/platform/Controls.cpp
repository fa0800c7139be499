/*
 * Passes an edit box's text through Qt's file-name encoding in both directions, and runs a
 * button's handler, if set, through Application->CallHandler.
 */
#include "platform/Controls.h"

#include <QFile>

#include "platform/Application.h"

std::string TEdit::Text() const {
  return QFile::encodeName(text()).toStdString();
}

void TEdit::SetText(const std::string& text) {
  setText(QFile::decodeName(QByteArray::fromStdString(text)));
}

TButton::TButton(const QString& caption) : QPushButton(caption) {
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) Application->CallHandler(OnClick);
  });
}
