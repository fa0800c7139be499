#include "scanner/LineForms.h"

#include <algorithm>
#include <array>

#include "platform/Format.h"

namespace brisquen {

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

std::string& LineForms::Start(uint64_t spaces) {
  text_.clear();
  line_ = {{}, spaces, {}};
  return text_;
}

std::string& LineForms::StartAt(uint64_t offset, uint64_t spaces) {
  const size_t digits = WriteHexAtLeast8(lead_, offset);
  lead_[digits] = ':';
  text_.clear();
  line_ = {{lead_, digits + 1}, spaces, {}};
  return text_;
}

const ListingLine& LineForms::Chunk(uint64_t offset, uint64_t indent, std::string_view id,
                                    uint32_t size, std::string_view suffix) {
  std::string& text = StartAt(offset, 1 + indent);
  text += id;
  text += ' ';
  AppendDecimal(text, size);
  text += suffix;
  return Line();
}

const ListingLine& LineForms::Header(uint64_t offset, uint64_t indent, std::string_view id) {
  StartAt(offset, 1 + indent) += id;
  return Line();
}

const ListingLine& LineForms::WalkPositionError(uint64_t position, uint64_t indent) {
  return Header(position, indent, "FilePos error");
}

const ListingLine& LineForms::Error(uint64_t indent, std::string_view message) {
  Start(10 + indent) += message;
  return Line();
}

std::string& LineForms::FieldText(uint64_t indent) {
  return Start(12 + indent);
}

const ListingLine& LineForms::Field(uint64_t indent, std::string_view text) {
  FieldText(indent) += text;
  return Line();
}

const ListingLine& LineForms::HexDump(uint64_t indent, const unsigned char* bytes, size_t count) {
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
  FieldText(indent).append(text, static_cast<size_t>(chars - text));
  return Line();
}

std::string& LineForms::IndexEntryText(uint64_t position, uint64_t indent) {
  return StartAt(position, 3 + indent);
}

std::string& LineForms::IndexFieldText(uint64_t indent) {
  return Start(14 + indent);
}

const ListingLine& LineForms::IndexField(uint64_t indent, std::string_view text) {
  IndexFieldText(indent) += text;
  return Line();
}

}  // namespace brisquen
