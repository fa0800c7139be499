#include "scanner/LineForms.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "decoders/LittleEndian.h"
#include "platform/Format.h"
#include "platform/ShortCopy.h"
#include "scanner/ScanResult.h"

namespace brisquen {

namespace {
// Every byte as it stands in a hex dump line: a space and its two upper-case hexadecimal
// digits, and as a character (below 32 a "."), so that a byte costs two look-ups.
struct DumpedByte {
  char hex[4];  // the fourth is written over by the next byte
  char shown;
};
constexpr auto kDumpedBytes = [] {
  std::array<DumpedByte, 256> bytes{};
  for (int byte = 0; byte < 256; ++byte)
    bytes[static_cast<size_t>(byte)] = {{' ', kHexDigits[byte >> 4], kHexDigits[byte & 0xF], ' '},
                                        byte < 32 ? '.' : static_cast<char>(byte)};
  return bytes;
}();
constexpr size_t kHexPartWidth = 48;

char* Copy(char* out, std::string_view text) {
  return CopyShort(out, text.data(), text.size());
}

// The hex part of 1 to 16 bytes padded to 48 characters, three spaces, the bytes as characters
// with "." for those below 32: the text of a hex dump line, made alike when the line is made
// and when a keeper of lines spells it out from its bytes.
char* WriteHexDumpText(char* out, const unsigned char* bytes, size_t count) {
  // Blank first, whole: the bytes then write over what they fill.
  std::memset(out, ' ', kHexPartWidth + 3);
  char* hex = out;
  char* chars = out + kHexPartWidth + 3;
  for (size_t i = 0; i < count; ++i, hex += 3) {
    const DumpedByte& dumped = kDumpedBytes[bytes[i]];
    std::memcpy(hex, dumped.hex, 4);
    *chars++ = dumped.shown;
  }
  *hex = ' ';  // the last byte's spare character
  return chars;
}

char* UnpackHexDump(const unsigned char* bytes, size_t count, char* out) {
  return WriteHexDumpText(out, bytes, count);
}

// An idx1 entry's field line from its packed bytes: the field's place, then its four bytes.
char* UnpackIndexField(const unsigned char* bytes, size_t count, char* out) {
  uint64_t raw = 0;
  for (size_t i = count; i-- > 1;) raw = raw << 8 | bytes[i];
  return WriteFieldText(out, kIdx1Entry.fields[bytes[0]], raw);
}
}  // namespace

char* LineForms::Start(uint64_t spaces) {
  line_.lead = {};
  line_.offset.reset();
  line_.leadSpellsOffset = false;
  line_.spaces = spaces;
  line_.packed = {};
  line_.plainText = false;
  return text_;
}

char* LineForms::StartAt(uint64_t offset, uint64_t spaces) {
  line_.lead = {lead_, static_cast<size_t>(WriteOffsetLead(lead_, offset) - lead_)};
  line_.offset = offset;
  line_.leadSpellsOffset = true;
  line_.spaces = spaces;
  line_.packed = {};
  line_.plainText = false;
  return text_;
}

const LinePieces& LineForms::Ended(const char* textEnd) {
  line_.text = {text_, static_cast<size_t>(textEnd - text_)};
  return line_;
}

const LinePieces& LineForms::Chunk(uint64_t offset, uint64_t indent, std::string_view id,
                                   uint32_t size, std::string_view suffix) {
  char* out = Copy(StartAt(offset, 1 + indent), id);
  *out++ = ' ';
  return Ended(Copy(WriteUnsignedDecimal(out, size), suffix));
}

const LinePieces& LineForms::Header(uint64_t offset, uint64_t indent, std::string_view id) {
  return Ended(Copy(StartAt(offset, 1 + indent), id));
}

const LinePieces& LineForms::WalkPositionError(uint64_t position, uint64_t indent) {
  return Header(position, indent, ErrorLineText(ErrorLineCause::FilePosError));
}

const LinePieces& LineForms::Error(uint64_t indent, std::string_view message) {
  return Ended(Copy(Start(10 + indent), message));
}

const LinePieces& LineForms::Field(uint64_t indent, std::string_view text) {
  Start(12 + indent);
  line_.text = text;
  return line_;
}

const LinePieces& LineForms::Field(uint64_t indent, const RecordField& field, uint64_t raw) {
  Ended(WriteFieldText(Start(12 + indent), field, raw));
  line_.plainText = ShownInPlainAscii(field.form);
  return line_;
}

const LinePieces& LineForms::Count(uint64_t indent, std::string_view label, int64_t number) {
  char* out = Copy(Start(12 + indent), label);
  *out++ = ':';
  *out++ = ' ';
  return Ended(WriteDecimal(out, number));
}

const LinePieces& LineForms::HexDump(uint64_t indent, const unsigned char* bytes, size_t count) {
  const LinePieces& line = Ended(WriteHexDumpText(Start(12 + indent), bytes, count));
  line_.packed = {UnpackHexDump, bytes, static_cast<uint8_t>(count)};
  return line;
}

const LinePieces& LineForms::IndexEntry(uint64_t position, uint64_t indent, size_t field,
                                        uint64_t raw) {
  Ended(
      WriteFieldText(StartAt(position, kIndexEntrySpaces + indent), kIdx1Entry.fields[field], raw));
  PackIndexField(field, raw);
  return line_;
}

const LinePieces& LineForms::IndexField(uint64_t indent, size_t field, uint64_t raw) {
  const RecordField& shown = kIdx1Entry.fields[field];
  Ended(WriteFieldText(Start(14 + indent), shown, raw));
  line_.plainText = ShownInPlainAscii(shown.form);
  PackIndexField(field, raw);
  return line_;
}

void LineForms::PackIndexField(size_t field, uint64_t raw) {
  packed_[0] = static_cast<unsigned char>(field);
  PutLe(packed_ + 1, raw, 4);
  line_.packed = {UnpackIndexField, packed_, sizeof packed_};
}

const LinePieces& LineForms::IndexField(uint64_t indent, std::string_view text) {
  return Ended(Copy(Start(kIndexFieldSpaces + indent), text));
}

bool LineForms::IndexFieldLines(ScanHost& host, uint64_t indent, const unsigned char* entry) {
  const std::span<const RecordField> fields = kIdx1Entry.fields;
  for (size_t field = FieldIndex(Idx1EntryField::ckid) + 1; field < fields.size(); ++field)
    if (!host.AppendLine(IndexField(indent, field, RawValue(fields[field], entry)))) return false;
  return true;
}

bool ScanHost::AppendIndexFields(uint64_t indent, const unsigned char* entry, LineForms& forms) {
  return forms.IndexFieldLines(*this, indent, entry);
}

}  // namespace brisquen
