#pragma once
// What a decoder says while it decodes a frame. The codec library speaks through one log
// callback for the whole process; the frame check sets it once, and a decoder's messages go to
// the words of the frame that the calling thread is decoding at the time. Nothing is printed.

#include <string>
#include <vector>

namespace brisquen {

// The messages of the frame being decoded, a line each, as the decoder wrote them (not yet
// escaped: they are shown through the one escaping module).
struct DecoderWords {
  std::vector<std::string> lines;
  std::string pending;  // a message cut before its line feed, continued by the next
  bool errors = false;  // one of them was said at the level of an error or a warning

  // Ends an unfinished line.
  void Close();
};

// While one lives, what the codec library says on this thread goes to `words`.
class WordsOfFrame {
 public:
  explicit WordsOfFrame(DecoderWords& words);
  ~WordsOfFrame();
  WordsOfFrame(const WordsOfFrame&) = delete;
  WordsOfFrame& operator=(const WordsOfFrame&) = delete;

 private:
  DecoderWords* before_;
};

}  // namespace brisquen
