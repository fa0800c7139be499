#include "structure/TextBytes.h"

#include <cstring>

#include "platform/Charset1252.h"
#include "platform/Utf8.h"

namespace brisquen {

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t length = Utf8SequenceLength(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string IdAsUtf8(uint32_t id) {
  const char bytes[4] = {static_cast<char>(id & 0xFF), static_cast<char>((id >> 8) & 0xFF),
                         static_cast<char>((id >> 16) & 0xFF), static_cast<char>(id >> 24)};
  std::string text;
  AppendBytesAsUtf8(text, std::string_view(bytes, 4));
  return text;
}

std::string TextAsUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  const void* zero = std::memchr(bytes.data(), 0, bytes.size());
  if (zero != nullptr)
    bytes = bytes.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - bytes.data()));
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string text;
  AppendBytesAsUtf8(text, bytes);
  return text;
}

}  // namespace brisquen
