#pragma once
// The forms of the listing's lines. Each writes a whole line into `out`, replacing what it
// held; the *Prefix forms write the start of a line for the caller to append its text to.

#include <cstdint>
#include <string>
#include <string_view>

namespace brisquen {

namespace LineForm {

// offset ": " indent id " " size suffix
void Chunk(std::string& out, uint32_t offset, std::string_view indent, std::string_view id,
           uint32_t size, std::string_view suffix);
// offset ": " indent id
void Header(std::string& out, uint32_t offset, std::string_view indent, std::string_view id);
// position ": " indent "FilePos error"
void WalkPositionError(std::string& out, uint32_t position, std::string_view indent);
// ten spaces, indent, message
void Error(std::string& out, std::string_view indent, std::string_view message);
// twelve spaces, indent
void FieldPrefix(std::string& out, std::string_view indent);
void Field(std::string& out, std::string_view indent, std::string_view text);
// twelve spaces, indent, the hex part of 1 to 16 bytes padded to 48 characters, three spaces,
// the bytes as characters with "." for those below 32
void HexDump(std::string& out, std::string_view indent, const unsigned char* bytes, size_t count);
// position ":   " indent
void IndexEntryPrefix(std::string& out, uint32_t position, std::string_view indent);
// fourteen spaces, indent
void IndexFieldPrefix(std::string& out, std::string_view indent);
void IndexField(std::string& out, std::string_view indent, std::string_view text);

}  // namespace LineForm

}  // namespace brisquen
