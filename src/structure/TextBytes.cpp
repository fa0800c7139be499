/*
 * Reads ids as Windows-1252 whatever their bytes, and converts a text that way only when it is not
 * valid UTF-8.
 */
#include "structure/TextBytes.h"

#include "decoders/FourCC.h"
#include "platform/Charset1252.h"
#include "platform/Utf8.h"

namespace brisquen {

namespace {
bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t length = Utf8SequenceLength(bytes);
    // Must return here: a zero length would take nothing off and the loop would not end.
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}
}  // namespace

std::string IdAsUtf8(uint32_t id) {
  std::string text;
  AppendBytesAsUtf8(text, FourCCToStr(id));
  return text;
}

std::string TextAsUtf8(std::string_view bytes) {
  bytes = ShownPart(bytes);
  // One bad sequence anywhere sends the whole text through the conversion.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string text;
  AppendBytesAsUtf8(text, bytes);
  return text;
}

}  // namespace brisquen
