#pragma once
// One stream's decoder from the codec library, fed a frame at a time: what it says of each
// frame, what the pictures it gives out carry (their size, their key-frame word), and what the
// samples it gives out are.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frames/DecoderWords.h"
#include "frames/StreamFormats.h"

struct AVFrame;

namespace brisquen {

// The zero bytes a decoder may read past a frame's end: the buffer a frame is handed in holds
// them after its bytes.
constexpr size_t kFramePadding = 64;

// What the decoder made of one frame.
struct FrameAnswer {
  bool refused = false;     // the decoder returned an error for it
  bool errors = false;      // it said something at the level of a warning or an error, or the
                            // picture came out marked corrupt
  std::optional<bool> key;  // the picture's word: a key frame or not
  std::vector<std::string> words;

  bool Damaged() const { return refused || errors; }
};

// What the frames carry, from the first picture or block of samples decoded.
struct DecodedForm {
  bool any = false;
  int width = 0;
  int height = 0;
  int sampleRate = 0;
  int channels = 0;
};

class FrameDecoder {
 public:
  // The decoder of `codec` (StreamCodec.h) set up from the stream's format; nothing when the
  // library has none, or it cannot be opened (`why` says which).
  static std::unique_ptr<FrameDecoder> Open(const StreamFormat& stream, int codec,
                                            std::string& why);
  ~FrameDecoder();
  FrameDecoder(const FrameDecoder&) = delete;
  FrameDecoder& operator=(const FrameDecoder&) = delete;

  // Decodes frame `number` of the stream; `bytes` is followed by kFramePadding zero bytes.
  // Bytes `lasting` as long as the decoder are handed to it as they are (a raw picture is then
  // never copied); others are copied where it keeps them.
  // The answers of frames that come out later (pictures held back for reordering) are set
  // when they do: `answers` holds one for every frame of the stream.
  void Decode(uint64_t number, std::span<const unsigned char> bytes, bool key, bool lasting,
              std::vector<FrameAnswer>& answers);
  // Gives out what is still held back; what the decoder says then is said of frame `last`.
  void Finish(uint64_t last, std::vector<FrameAnswer>& answers);
  const DecodedForm& Form() const { return form_; }
  // Called with every picture or block of samples as it comes out, and the number of the
  // frame it was decoded from; the frame is the library's until the call returns.
  void OnOutput(std::function<void(uint64_t number, const AVFrame& frame)> onOutput) {
    onOutput_ = std::move(onOutput);
  }

 private:
  struct Library;
  explicit FrameDecoder(std::unique_ptr<Library> library);
  void Send(const unsigned char* data, size_t size, uint64_t number, bool key, bool lasting,
            std::vector<FrameAnswer>& answers);
  void Receive(uint64_t number, std::vector<FrameAnswer>& answers);
  void Heard(uint64_t number, std::vector<FrameAnswer>& answers);

  std::unique_ptr<Library> library_;
  DecoderWords words_;
  DecodedForm form_;
  std::function<void(uint64_t, const AVFrame&)> onOutput_;
};

}  // namespace brisquen
