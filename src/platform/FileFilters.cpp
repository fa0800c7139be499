#include "platform/FileFilters.h"

QString CaseInsensitivePattern(const QString& pattern) {
  // Every dialog in use (Qt's own, GTK's, the desktop portal's) matches glob patterns with
  // the case as written, and all of them know bracketed sets of characters.
  QString result;
  bool inSet = false;
  for (const QChar c : pattern) {
    if (c == '[') inSet = true;
    if (c == ']') inSet = false;
    if (!inSet && c.isLetter() && c.toLower() != c.toUpper())
      result += QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper());
    else
      result += c;
  }
  return result;
}

QStringList QtNameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts))
      patterns << CaseInsensitivePattern(pattern.trimmed());
    filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(' '));
  }
  return filters;
}
