#pragma once
// The file dialogs' filters, written as "description|pattern|description|pattern", made into
// Qt's. A pattern matches names whatever the case of their letters, as the system this
// program's dialogs came from does: "*.avi" shows CLIP.AVI too.

#include <QStringList>
#include <string>

// "*.avi|*.avi" becomes "*.avi (*.[aA][vV][iI])"; patterns separated by ';' in one entry
// stay together.
QStringList QtNameFilters(const std::string& filter);
// A glob pattern that matches names whatever their letters' case: "*.avi" gives
// "*.[aA][vV][iI]".
QString CaseInsensitivePattern(const QString& pattern);
