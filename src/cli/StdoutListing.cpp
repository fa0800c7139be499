#include "cli/StdoutListing.h"

#include "platform/Charset1252.h"

namespace brisquen {

namespace {
constexpr size_t kFlushAt = 256 * 1024;
}

void StdoutListing::AppendLine(std::string_view line) {
  AppendLineAsUtf8(buffer_, line);
  buffer_ += '\n';
  lastLineWasEmpty_ = line.empty();
  if (buffer_.size() >= kFlushAt) Flush();
}

void StdoutListing::Flush() {
  if (buffer_.empty()) return;
  std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
  std::fflush(out_);
  buffer_.clear();
}

}  // namespace brisquen
