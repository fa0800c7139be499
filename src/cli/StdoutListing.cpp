#include "cli/StdoutListing.h"

#include "platform/Charset1252.h"

namespace brisquen {

namespace {
constexpr size_t kFlushAt = 256 * 1024;
}

bool StdoutListing::AppendLine(const ListingLine& line) {
  buffer_ += line.lead;
  buffer_.append(line.spaces, ' ');
  AppendLineAsUtf8(buffer_, line.text);
  buffer_ += '\n';
  if (buffer_.size() >= kFlushAt) Flush();
  return true;
}

void StdoutListing::Flush() {
  if (buffer_.empty()) return;
  std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
  std::fflush(out_);
  buffer_.clear();
}

}  // namespace brisquen
