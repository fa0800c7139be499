#include "reports/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

#include "decoders/TextBytes.h"
#include "platform/Format.h"
#include "platform/Utf8.h"

namespace brisquen {

std::string JsonQuoted(std::string_view utf8) {
  // Every text is made UTF-8 before it comes here; should a byte slip through that is not,
  // it becomes U+FFFD rather than an exception that would end the program.
  std::string quoted =
      nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // nlohmann escapes the C0 controls; the other codes a terminal acts on (DEL, the C1 controls,
  // the controls of a text's direction) would reach it as they are: CSI (U+009B) acts there as
  // ESC [ does, and U+202E turns round what follows it.
  const auto escapedLength = [](std::string_view text, size_t i) -> size_t {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead != 0x7F && lead != 0xC2 && lead != 0xD8 && lead != 0xE2) return 0;
    text.remove_prefix(i);
    const size_t length = Utf8SequenceLength(text);
    return length != 0 && EscapedOnTerminal(Utf8CodeOf(text, length)) ? length : 0;
  };
  size_t i = 0;
  while (i < quoted.size() && escapedLength(quoted, i) == 0) ++i;
  if (i == quoted.size()) return quoted;
  std::string escaped = quoted.substr(0, i);
  // JSON's escapes are written with lower-case letters.
  const auto lowerDigit = [](unsigned value) {
    return static_cast<char>(kHexDigits[value & 0xF] | 0x20);
  };
  while (i < quoted.size()) {
    const size_t length = escapedLength(quoted, i);
    if (length == 0) {
      escaped += quoted[i++];
      continue;
    }
    const char32_t code = Utf8CodeOf(std::string_view(quoted).substr(i), length);
    escaped += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) escaped += lowerDigit(code >> shift);
    i += length;
  }
  return escaped;
}

namespace {

// Indentation stops growing at this depth: a document may nest over a hundred levels
// (StructureJson.h), and every line would carry its depth in spaces.
constexpr size_t kDeepestIndent = 32;

size_t Indent(size_t levels) {
  return 2 * std::min(levels, kDeepestIndent);
}

}  // namespace

void JsonWriter::Grow(size_t bytes) {
  const size_t capacity = std::max(2 * capacity_, size_ + bytes + 4096);
  auto grown = std::make_unique<char[]>(capacity);
  if (size_ > 0) std::memcpy(grown.get(), text_.get(), size_);
  text_ = std::move(grown);
  capacity_ = capacity;
}

void JsonWriter::Append(std::string_view text) {
  std::memcpy(Room(text.size()), text.data(), text.size());
  size_ += text.size();
}

// Inline: it comes before every value and every key.
inline size_t JsonWriter::Separator(char* out) {
  static_assert(2 + 2 * kDeepestIndent <= kSeparatorRoom);
  if (afterKey_) {
    afterKey_ = false;
    return 0;
  }
  if (levels_.empty()) return 0;
  Level& level = levels_.back();
  size_t length = 0;
  if (!level.empty) out[length++] = ',';
  if (level.layout == Layout::Lines) {
    out[length++] = '\n';
    const size_t indent = Indent(levels_.size());
    std::memset(out + length, ' ', indent);
    length += indent;
  } else if (!level.empty) {
    out[length++] = ' ';
  }
  level.empty = false;
  return length;
}

void JsonWriter::Separate() {
  size_ += Separator(Room(kSeparatorRoom));
}

void JsonWriter::Open(char bracket, Layout layout) {
  char* at = Room(kSeparatorRoom + 1);
  const size_t length = Separator(at);
  at[length] = bracket;
  size_ += length + 1;
  // Inside a container on one line, everything stays on that line.
  if (!levels_.empty() && levels_.back().layout == Layout::Inline) layout = Layout::Inline;
  levels_.push_back({layout});
}

void JsonWriter::Close(char bracket) {
  const Level level = levels_.back();
  levels_.pop_back();
  char* const start = Room(kSeparatorRoom + 2);
  char* at = start;
  if (level.layout == Layout::Lines && !level.empty) {
    *at++ = '\n';
    const size_t indent = Indent(levels_.size());
    std::memset(at, ' ', indent);
    at += indent;
  }
  *at++ = bracket;
  if (levels_.empty()) *at++ = '\n';
  size_ += static_cast<size_t>(at - start);
}

void JsonWriter::Key(std::string_view key) {
  // Every name the documents use is a plain word, which JSON quotes as it is: the separator,
  // the name and the colon are written in one go, the name checked as it is copied.
  char* const start = Room(kSeparatorRoom + key.size() + 4);
  const size_t separator = Separator(start);
  char* at = start + separator;
  *at++ = '"';
  for (const char c : key) {
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      size_ += separator;
      Append(JsonQuoted(key));
      Append(": ");
      afterKey_ = true;
      return;
    }
    *at++ = c;
  }
  *at++ = '"';
  *at++ = ':';
  *at++ = ' ';
  size_ += static_cast<size_t>(at - start);
  afterKey_ = true;
}

std::string JsonWriter::KeyText(std::string_view key) {
  JsonWriter alone;
  alone.Key(key);
  return std::string(alone.Text());
}

void JsonWriter::KeyOfText(std::string_view keyText) {
  char* const start = Room(kSeparatorRoom + keyText.size());
  const size_t separator = Separator(start);
  std::memcpy(start + separator, keyText.data(), keyText.size());
  size_ += separator + keyText.size();
  afterKey_ = true;
}

void JsonWriter::String(std::string_view utf8) {
  Separate();
  Append(JsonQuoted(utf8));
}

void JsonWriter::CachedString(uint32_t number, std::string (*text)(uint32_t)) {
  Separate();
  // Ids come in runs of a few (a frame, its sound, a frame): the last few are kept at hand.
  for (const Cached& each : recent_) {
    if (each.quoted != nullptr && each.number == number) {
      Append(*each.quoted);
      return;
    }
  }
  auto found = cached_.find(number);
  if (found == cached_.end()) {
    // A file of a million different ids must not grow the cache a million entries.
    constexpr size_t kMostCached = 4096;
    if (cached_.size() >= kMostCached) {
      Append(JsonQuoted(text(number)));
      return;
    }
    found = cached_.emplace(number, JsonQuoted(text(number))).first;
  }
  recent_[nextRecent_] = {number, &found->second};
  nextRecent_ = (nextRecent_ + 1) % recent_.size();
  Append(found->second);
}

template <typename Value>
void JsonWriter::Number(Value value) {
  constexpr size_t kDigits = 24;
  char* const start = Room(kSeparatorRoom + kDigits);
  char* const digits = start + Separator(start);
  size_ += static_cast<size_t>(std::to_chars(digits, digits + kDigits, value).ptr - start);
}

void JsonWriter::Signed(int64_t value) {
  Number(value);
}

void JsonWriter::Unsigned(uint64_t value) {
  Number(value);
}

void JsonWriter::Thousandths(double value) {
  constexpr size_t kDigits = 40;
  char* const start = Room(kSeparatorRoom + kDigits);
  char* const digits = start + Separator(start);
  size_ += static_cast<size_t>(
      std::to_chars(digits, digits + kDigits, value, std::chars_format::fixed, 3).ptr - start);
}

void JsonWriter::Bool(bool value) {
  Separate();
  Append(value ? "true" : "false");
}

void JsonWriter::Null() {
  Separate();
  Append("null");
}

}  // namespace brisquen
