#include "scanner/LineForms.h"

#include "platform/Format.h"

namespace LineForm {
namespace {
void Spaces(std::string& out, std::string_view indent, size_t count) {
  out.assign(count, ' ');
  out += indent;
}
}  // namespace

void Chunk(std::string& out, uint32_t offset, std::string_view indent, std::string_view id,
           uint32_t size, std::string_view suffix) {
  Header(out, offset, indent, id);
  out += ' ';
  AppendDecimal(out, size);
  out += suffix;
}

void Header(std::string& out, uint32_t offset, std::string_view indent, std::string_view id) {
  out.clear();
  AppendHex8(out, offset);
  out += ": ";
  out += indent;
  out += id;
}

void WalkPositionError(std::string& out, uint32_t position, std::string_view indent) {
  Header(out, position, indent, "FilePos error");
}

void Error(std::string& out, std::string_view indent, std::string_view message) {
  Spaces(out, indent, 10);
  out += message;
}

void FieldPrefix(std::string& out, std::string_view indent) { Spaces(out, indent, 12); }

void Field(std::string& out, std::string_view indent, std::string_view text) {
  FieldPrefix(out, indent);
  out += text;
}

void IndexEntryPrefix(std::string& out, uint32_t position, std::string_view indent) {
  out.clear();
  AppendHex8(out, position);
  out += ":   ";
  out += indent;
}

void IndexFieldPrefix(std::string& out, std::string_view indent) { Spaces(out, indent, 14); }

void IndexField(std::string& out, std::string_view indent, std::string_view text) {
  IndexFieldPrefix(out, indent);
  out += text;
}

}  // namespace LineForm
