/*
 * Unpacks a 32-bit code into its characters, so 0x20495641 gives "AVI ".
 */
#include "decoders/FourCC.h"

namespace brisquen {

std::string FourCCToStr(uint32_t value) {
  std::string text(4, '\0');
  for (int i = 0; i < 4; ++i)
    text[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return text;
}

}  // namespace brisquen
