#pragma once
// A box that tells and does not block its window (the keys, About); it goes when closed.

#include <QString>
#include <QWidget>

namespace brisquen {

void ShowInfoBox(QWidget* window, const QString& name, const QString& title, const QString& text);

}  // namespace brisquen
