#pragma once

#include <cstdint>
#include <string>

namespace brisquen {

// The four characters of a code read little-endian, lowest byte first; zero bytes are kept.
std::string FourCCToStr(uint32_t value);

}  // namespace brisquen
