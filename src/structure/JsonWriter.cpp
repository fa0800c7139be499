#include "structure/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

namespace brisquen {

std::string JsonQuoted(std::string_view utf8) {
  // Every text is made UTF-8 before it comes here; should a byte slip through that is not,
  // it becomes U+FFFD rather than an exception that would end the program.
  std::string quoted =
      nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // nlohmann escapes the C0 controls; DEL and the C1 controls (C2 80 to C2 9F in UTF-8) would
  // reach a terminal as they are, and CSI (U+009B) acts there as ESC [ does.
  const auto needsEscape = [](std::string_view text, size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    return byte == 0x7F ||
           (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F);
  };
  size_t i = 0;
  while (i < quoted.size() && !needsEscape(quoted, i)) ++i;
  if (i == quoted.size()) return quoted;
  std::string escaped = quoted.substr(0, i);
  constexpr char kDigits[] = "0123456789abcdef";
  for (; i < quoted.size(); ++i) {
    if (!needsEscape(quoted, i)) {
      escaped += quoted[i];
      continue;
    }
    const unsigned code =
        quoted[i] == 0x7F ? 0x7Fu : 0x80u | (static_cast<unsigned char>(quoted[++i]) & 0x3Fu);
    escaped += "\\u00";
    escaped += kDigits[code >> 4];
    escaped += kDigits[code & 0xF];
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

void JsonWriter::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) out_ += ',';
  if (level.layout == Layout::Lines) {
    out_ += '\n';
    out_.append(Indent(levels_.size()), ' ');
  } else if (!level.empty) {
    out_ += ' ';
  }
  level.empty = false;
}

void JsonWriter::Open(char bracket, Layout layout) {
  Separate();
  out_ += bracket;
  // Inside a container on one line, everything stays on that line.
  if (!levels_.empty() && levels_.back().layout == Layout::Inline) layout = Layout::Inline;
  levels_.push_back({layout});
}

void JsonWriter::Close(char bracket) {
  const Level level = levels_.back();
  levels_.pop_back();
  if (level.layout == Layout::Lines && !level.empty) {
    out_ += '\n';
    out_.append(Indent(levels_.size()), ' ');
  }
  out_ += bracket;
  if (levels_.empty()) out_ += '\n';
}

void JsonWriter::Key(std::string_view key) {
  Separate();
  auto found = keys_.find(std::string(key));
  if (found == keys_.end()) found = keys_.emplace(std::string(key), JsonQuoted(key)).first;
  out_ += found->second;
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::String(std::string_view utf8) {
  Separate();
  out_ += JsonQuoted(utf8);
}

void JsonWriter::CachedString(uint32_t number, std::string_view utf8) {
  Separate();
  auto found = cached_.find(number);
  if (found != cached_.end()) {
    out_ += found->second;
    return;
  }
  // A file of a million different ids must not grow the cache a million entries.
  constexpr size_t kMostCached = 4096;
  if (cached_.size() < kMostCached)
    out_ += cached_.emplace(number, JsonQuoted(utf8)).first->second;
  else
    out_ += JsonQuoted(utf8);
}

void JsonWriter::Signed(int64_t value) {
  Separate();
  char digits[24];
  out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void JsonWriter::Unsigned(uint64_t value) {
  Separate();
  char digits[24];
  out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void JsonWriter::Thousandths(double value) {
  Separate();
  char digits[40];
  out_.append(
      digits,
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 3).ptr);
}

void JsonWriter::Null() {
  Separate();
  out_ += "null";
}

void JsonWriter::Bool(bool value) {
  Separate();
  out_ += value ? "true" : "false";
}

}  // namespace brisquen
