#pragma once
// Byte-exact RIFF fixtures written in the test itself: each helper returns the bytes of one
// piece, so a fixture reads like the file it makes.

#include <cstdint>
#include <string>
#include <string_view>

namespace riff {

std::string Le16(uint16_t value);
std::string Le32(uint32_t value);
std::string Le64(uint64_t value);
// id, the size given, then the body as it is (no pad byte): for sizes that lie.
std::string Header(std::string_view id, uint32_t size);
// id, the body's size, the body and a pad byte when the size is odd.
std::string Chunk(std::string_view id, std::string_view body);
// "LIST", its size, the list type and the contents.
std::string List(std::string_view type, std::string_view contents);
// "RIFF", its size, the form type and the contents.
std::string Riff(std::string_view form, std::string_view contents);
std::string Zeros(size_t count);
// count bytes in which no four consecutive bytes form an id the walk knows.
std::string NoIdBytes(size_t count, uint32_t seed = 1);
// count bytes of another file's text, as a disk writes a sector of one file over another's:
// letters that spell ids with sizes of letters.
std::string ForeignText(size_t count);

}  // namespace riff
