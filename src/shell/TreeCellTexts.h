#pragma once
// The texts of the structure tree's cells and tips. The file's bytes (ids, field values) show as
// the listing shows them: Windows-1252, controls as escapes, so that an id with a zero byte
// reads as one.

#include <QString>
#include <cstdint>
#include <span>
#include <string>

#include "checks/Findings.h"
#include "decoders/RecordField.h"
#include "tree/ChunkBodies.h"

namespace brisquen {

QString IdText(uint32_t id);
QString FieldNameText(const RecordField& field);
QString FieldValueText(const RecordField& field, uint64_t raw);
// "[12]"
QString EntryNumberText(uint64_t entry);
// Every field of the entry by name.
QString EntryText(const RecordLayout& layout, const IndexEntry& entry);
// An INFO item or a stream name as the bodies give it, in UTF-8.
QString BodyText(const std::string& utf8);
// A chunk's tip: each finding's kind and message, a line each.
QString FindingsTip(std::span<const Finding> findings);

}  // namespace brisquen
