#include "RiffBuilder.h"

namespace riff {

std::string Le16(uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Le32(uint32_t value) {
  return Le16(static_cast<uint16_t>(value & 0xFFFF)) + Le16(static_cast<uint16_t>(value >> 16));
}

std::string Le64(uint64_t value) {
  return Le32(static_cast<uint32_t>(value)) + Le32(static_cast<uint32_t>(value >> 32));
}

std::string Header(std::string_view id, uint32_t size) {
  return std::string(id) + Le32(size);
}

std::string Chunk(std::string_view id, std::string_view body) {
  std::string bytes = Header(id, static_cast<uint32_t>(body.size()));
  bytes += body;
  if (body.size() % 2 != 0) bytes += '\0';
  return bytes;
}

std::string List(std::string_view type, std::string_view contents) {
  return Chunk("LIST", std::string(type) + std::string(contents));
}

std::string Riff(std::string_view form, std::string_view contents) {
  return Chunk("RIFF", std::string(form) + std::string(contents));
}

std::string Zeros(size_t count) {
  return std::string(count, '\0');
}

std::string NoIdBytes(size_t count, uint32_t seed) {
  // Digits and the letters q to z: no id the walk knows can be spelled from them, and none
  // contains a zero byte, so every one of them is looked up before it is stepped over.
  static constexpr char kAlphabet[] = "0123456789qrsuvwyz";
  std::string bytes(count, '0');
  uint32_t state = seed;
  for (char& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = kAlphabet[(state >> 24) % (sizeof kAlphabet - 1)];
  }
  return bytes;
}

std::string ForeignText(size_t count) {
  std::string text;
  while (text.size() < count) text += "Meeting notes, 3 May: the quick brown fox (draft 2). ";
  return text.substr(0, count);
}

}  // namespace riff
