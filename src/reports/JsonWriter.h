#pragma once
// A JSON document written piece by piece into a buffer of its own that its owner empties as it
// goes, so that a document of any size is never held whole. Every string but a plain key is
// escaped by JsonQuoted; this class only places the punctuation, the line breaks and the
// numbers.

#include <array>
#include <cstdint>
#include <memory>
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

  // The text written since the last Clear.
  std::string_view Text() const { return {text_.get(), size_}; }
  void Clear() { size_ = 0; }

  void BeginObject(Layout layout = Layout::Lines) { Open('{', layout); }
  void EndObject() { Close('}'); }
  void BeginArray(Layout layout = Layout::Lines) { Open('[', layout); }
  void EndArray() { Close(']'); }

  // A member's name; the next value is its value. Names repeat from object to object, so
  // each is escaped once.
  void Key(std::string_view key);
  // The same for a key made beforehand by KeyText: the names of an index's entries, the same
  // for every entry, are quoted once for the whole table.
  void KeyOfText(std::string_view keyText);
  static std::string KeyText(std::string_view key);
  // UTF-8 text.
  void String(std::string_view utf8);
  // Text that repeats from value to value (ids): made by text(number) and escaped once.
  void CachedString(uint32_t number, std::string (*text)(uint32_t));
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
  // What comes before a value or a key: a comma, a line break and the indentation, written
  // into `out` (kSeparatorRoom bytes at least); its length.
  static constexpr size_t kSeparatorRoom = 80;
  size_t Separator(char* out);
  void Separate();
  template <typename Value>
  void Number(Value value);

  // Room for `bytes` more at the end of the text; they count once size_ is raised.
  char* Room(size_t bytes) {
    if (capacity_ - size_ < bytes) Grow(bytes);
    return text_.get() + size_;
  }
  void Grow(size_t bytes);
  void Append(std::string_view text);

  std::unique_ptr<char[]> text_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  std::vector<Level> levels_;
  bool afterKey_ = false;
  struct Cached {
    uint32_t number = 0;
    const std::string* quoted = nullptr;  // in cached_, whose nodes never move
  };
  std::unordered_map<uint32_t, std::string> cached_;
  std::array<Cached, 4> recent_{};
  size_t nextRecent_ = 0;
};

// Escapes one string as a JSON string, quotes included, with nlohmann::json; DEL and the C1
// controls too (\u007f, \u009b), which JSON lets through but a terminal acts on.
std::string JsonQuoted(std::string_view utf8);

}  // namespace brisquen
