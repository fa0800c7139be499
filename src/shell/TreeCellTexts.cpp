/*
 * Turns ids, field values, index entries and findings into the strings shown in the structure
 * tree. Raw bytes of the file pass through ShownBytes, while text already in UTF-8 goes through
 * VisibleText instead. The functions keep no state, so each result depends on the arguments alone.
 */
#include "shell/TreeCellTexts.h"

#include <QStringList>
#include <string_view>

#include "decoders/TextBytes.h"

namespace brisquen {

namespace {

QString ShownBytes(std::string_view bytes) {
  return QString::fromStdString(VisibleBytes(bytes));
}

}  // namespace

// The lowest byte comes first, as in the file: 0x46464952 gives "RIFF".
QString IdText(uint32_t id) {
  const char bytes[4] = {static_cast<char>(id), static_cast<char>(id >> 8),
                         static_cast<char>(id >> 16), static_cast<char>(id >> 24)};
  return ShownBytes(std::string_view(bytes, 4));
}

QString FieldNameText(const RecordField& field) {
  return QString::fromLatin1(field.name.data(), static_cast<qsizetype>(field.name.size()));
}

QString FieldValueText(const RecordField& field, uint64_t raw) {
  char text[kMostFieldText];
  // WriteFieldValue returns the end of what it wrote, so the length is a pointer difference and no
  // terminating zero is needed.
  return ShownBytes(std::string_view(text, WriteFieldValue(text, field, raw) - text));
}

QString EntryNumberText(uint64_t entry) {
  return QStringLiteral("[%1]").arg(entry);
}

QString EntryText(const RecordLayout& layout, const IndexEntry& entry) {
  std::string text;
  char field[kMostFieldText + 64];
  // The second bound keeps k within the raw values an entry holds, however many fields the layout
  // has.
  for (size_t k = 0; k < layout.fields.size() && k < kMaxEntryFields; ++k) {
    if (k > 0) text += "  ";
    text.append(field, WriteFieldText(field, layout.fields[k], entry.raw[k]));
  }
  return ShownBytes(text);
}

QString BodyText(const std::string& utf8) {
  return QString::fromStdString(VisibleText(utf8));
}

QString FindingsTip(std::span<const Finding> findings) {
  QStringList lines;
  for (const Finding& finding : findings) {
    const std::string_view kind = KindName(finding.kind);
    lines << QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size())) + ": " +
                 QString::fromStdString(VisibleText(finding.message));
  }
  // With no findings to list, the tip still says that one concerns the chunk.
  return lines.isEmpty() ? QStringLiteral("A finding concerns this chunk") : lines.join('\n');
}

}  // namespace brisquen
