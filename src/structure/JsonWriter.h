#pragma once
// A JSON document written piece by piece into a buffer that its owner empties as it goes, so
// that a document of any size is never held whole. Every string, keys included, is escaped
// by JsonQuoted; this class only places the punctuation, the line breaks and the numbers.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brisquen {

class JsonWriter {
 public:
  // Members each on a line of its own, indented by their depth (up to a fixed depth), or all
  // on one line.
  enum class Layout { Lines, Inline };

  explicit JsonWriter(std::string& out) : out_(out) {}

  void BeginObject(Layout layout = Layout::Lines) { Open('{', layout); }
  void EndObject() { Close('}'); }
  void BeginArray(Layout layout = Layout::Lines) { Open('[', layout); }
  void EndArray() { Close(']'); }

  // A member's name; the next value is its value. Names repeat from object to object, so
  // each is escaped once.
  void Key(std::string_view key);
  // UTF-8 text.
  void String(std::string_view utf8);
  // Text that repeats from value to value (ids): escaped once, under the given number.
  void CachedString(uint32_t number, std::string_view utf8);
  void Signed(int64_t value);
  void Unsigned(uint64_t value);
  // A number with a fraction, to the thousandth (a time in seconds).
  void Thousandths(double value);
  void Bool(bool value);
  void Null();

 private:
  struct Level {
    Layout layout;
    bool empty = true;
  };
  void Open(char bracket, Layout layout);
  void Close(char bracket);
  // What comes before a value or a key: a comma, a line break and the indentation.
  void Separate();

  std::string& out_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
  std::unordered_map<std::string, std::string> keys_;
  std::unordered_map<uint32_t, std::string> cached_;
};

// Escapes one string as a JSON string, quotes included, with nlohmann::json; DEL and the C1
// controls too (\u007f, \u009b), which JSON lets through but a terminal acts on.
std::string JsonQuoted(std::string_view utf8);

}  // namespace brisquen
