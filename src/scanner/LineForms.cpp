#include "scanner/LineForms.h"

#include <algorithm>
#include <array>

#include "platform/Format.h"

namespace brisquen {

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

void FieldPrefix(std::string& out, std::string_view indent) {
  Spaces(out, indent, 12);
}

void Field(std::string& out, std::string_view indent, std::string_view text) {
  FieldPrefix(out, indent);
  out += text;
}

namespace {
// Every byte as its two upper-case hexadecimal digits, so a dump line costs a lookup a byte.
constexpr auto kHexPairs = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<char, 512> pairs{};
  for (int byte = 0; byte < 256; ++byte) {
    pairs[static_cast<size_t>(2 * byte)] = digits[byte >> 4];
    pairs[static_cast<size_t>(2 * byte + 1)] = digits[byte & 0xF];
  }
  return pairs;
}();
constexpr size_t kHexPartWidth = 48;
}  // namespace

void HexDump(std::string& out, std::string_view indent, const unsigned char* bytes, size_t count) {
  char text[kHexPartWidth + 3 + 16];
  char* hex = text;
  char* chars = text + kHexPartWidth + 3;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char byte = bytes[i];
    *hex++ = ' ';
    *hex++ = kHexPairs[2 * size_t{byte}];
    *hex++ = kHexPairs[2 * size_t{byte} + 1];
    *chars++ = byte < 32 ? '.' : static_cast<char>(byte);
  }
  std::fill(hex, text + kHexPartWidth + 3, ' ');
  FieldPrefix(out, indent);
  out.append(text, static_cast<size_t>(chars - text));
}

void IndexEntryPrefix(std::string& out, uint32_t position, std::string_view indent) {
  out.clear();
  AppendHex8(out, position);
  out += ":   ";
  out += indent;
}

void IndexFieldPrefix(std::string& out, std::string_view indent) {
  Spaces(out, indent, 14);
}

void IndexField(std::string& out, std::string_view indent, std::string_view text) {
  IndexFieldPrefix(out, indent);
  out += text;
}

}  // namespace LineForm

}  // namespace brisquen
