#include "cli/StdoutListing.h"

#include <cerrno>

#include "cli/VisibleText.h"
#include "platform/Charset1252.h"

namespace brisquen {

namespace {
constexpr size_t kFlushAt = 256 * 1024;
}

bool StdoutListing::AppendLine(const ListingLine& line) {
  if (writeError_ != 0) return false;
  if (options_.forTerminal) {
    utf8_.clear();
    AppendLineAsUtf8(utf8_, line.text);
    buffer_ += line.lead;
    buffer_.append(line.spaces, ' ');
    AppendVisible(buffer_, utf8_);
  } else {
    buffer_ += line.lead;
    buffer_.append(line.spaces, ' ');
    AppendLineAsUtf8(buffer_, line.text);
  }
  buffer_ += '\n';
  if (options_.forTerminal || buffer_.size() >= kFlushAt) return Flush();
  return true;
}

bool StdoutListing::Flush() {
  if (writeError_ != 0) return false;
  errno = 0;
  const bool written =
      buffer_.empty() || std::fwrite(buffer_.data(), 1, buffer_.size(), out_) == buffer_.size();
  buffer_.clear();
  if (written && std::fflush(out_) == 0) return true;
  // A stream that fails without saying why still failed.
  writeError_ = errno != 0 ? errno : EIO;
  return false;
}

}  // namespace brisquen
