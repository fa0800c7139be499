#pragma once
// Bytes of a file turned into UTF-8 text for the structure reading's output (JSON, messages, the
// structure window). Ids are shown byte for byte in Windows-1252, as the listing shows them;
// texts (INFO items, stream names) are read as UTF-8 when their bytes are valid UTF-8, as most
// current writers write them, and as Windows-1252 otherwise.

#include <cstdint>
#include <string>
#include <string_view>

namespace brisquen {

// The four id bytes in UTF-8, zero bytes kept.
std::string IdAsUtf8(uint32_t id);
// A text body: up to its first zero byte, as UTF-8 when valid, else as Windows-1252.
std::string TextAsUtf8(std::string_view bytes);

}  // namespace brisquen
