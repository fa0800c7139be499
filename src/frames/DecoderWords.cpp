#include "frames/DecoderWords.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "frames/CodecFunctions.h"

namespace brisquen {

namespace {

// The most a frame keeps of what its decoder said: a frame damaged all through can make a
// decoder say the same thing for every macroblock.
constexpr size_t kMaxLines = 8;
constexpr size_t kMaxLine = 300;

thread_local DecoderWords* t_words = nullptr;

void Take(DecoderWords& words, int level, const char* format, va_list arguments) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, arguments);
  if (level <= AV_LOG_WARNING) words.errors = true;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c != '\n') {
      if (words.pending.size() < kMaxLine) words.pending += *c;
      continue;
    }
    words.Close();
  }
}

// Each decoder decodes on the thread that calls it (it is opened with one thread), so the
// thread tells which frame a message's context (the decoder, its parser, their private parts)
// is working on.
void OnLog(void*, int level, const char* format, va_list arguments) {
  DecoderWords* const words = t_words;
  // Messages of no frame (a decoder opened or closed) are not the file's news.
  if (words == nullptr || level > AV_LOG_WARNING) return;
  Take(*words, level, format, arguments);
}

void SetCallbackOnce() {
  static std::once_flag once;
  std::call_once(once, [] { Codec().av_log_set_callback(OnLog); });
}

}  // namespace

void DecoderWords::Close() {
  if (pending.empty()) return;
  if (lines.size() < kMaxLines) lines.push_back(std::move(pending));
  pending.clear();
}

WordsOfFrame::WordsOfFrame(DecoderWords& words) : before_(t_words) {
  SetCallbackOnce();
  t_words = &words;
}

WordsOfFrame::~WordsOfFrame() {
  if (t_words != nullptr) t_words->Close();
  t_words = before_;
}

}  // namespace brisquen
