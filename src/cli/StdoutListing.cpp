/*
 * Writes the lines of a listing to a stdio stream through one buffer, as UTF-8. For a terminal
 * each line has its control characters made visible and is flushed at once; otherwise lines gather
 * in the buffer. Each writer asks Room for the most it may need, fills it, and then adds to used_
 * what it really wrote. The first failed write is kept in writeError_, after which further lines
 * are refused.
 */
#include "cli/StdoutListing.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "decoders/IndexRecords.h"
#include "decoders/TextBytes.h"
#include "platform/Charset1252.h"
#include "platform/ShortCopy.h"
#include "scanner/LineForms.h"

namespace brisquen {

namespace {
// The most that one step puts into the buffer: lines wider than this go in pieces.
constexpr size_t kStep = size_t{1} << 16;
// Most lines are indented by a few dozen spaces: a block of them is stored whole and the
// width taken from it.
constexpr std::array<char, 64> kSpaces = [] {
  std::array<char, 64> spaces{};
  spaces.fill(' ');
  return spaces;
}();
}  // namespace

bool StdoutListing::AppendLine(const LinePieces& line) {
  if (writeError_ != 0) return false;
  if (options_.forTerminal) {
    WriteBytes(line.lead);
    WriteSpaces(line.spaces);
    WriteVisibleText(line.text);
    *Room(1) = '\n';
    ++used_;
    return Flush();
  }
  // A line of the usual width goes into the buffer in one step.
  if (line.spaces <= kSpaces.size() && line.text.size() <= kStep) {
    // Room for the widest case, the whole block of spaces included, since the copy below stores
    // all 64 whatever the indent.
    char* out = Room(line.lead.size() + kSpaces.size() + Utf8Room(line.text.size()) + 1);
    char* const start = out;
    out = CopyShort(out, line.lead.data(), line.lead.size());
    std::memcpy(out, kSpaces.data(), kSpaces.size());
    // Only the indent counts: with 10 spaces, 64 are stored, the text starts at the 11th, and the
    // rest are overwritten or left beyond used_.
    out += line.spaces;
    out = line.plainText ? CopyShort(out, line.text.data(), line.text.size())
                         : WriteShortLineAsUtf8(out, line.text);
    *out++ = '\n';
    used_ += static_cast<size_t>(out - start);
    return writeError_ == 0;
  }
  WriteBytes(line.lead);
  WriteSpaces(line.spaces);
  WriteText(line.text);
  *Room(1) = '\n';
  ++used_;
  return writeError_ == 0;
}

bool StdoutListing::AppendIndexFields(uint64_t indent, const unsigned char* entry,
                                      LineForms& forms) {
  if (writeError_ != 0) return false;
  const std::span<const RecordField> fields = kIdx1Entry.fields;
  const uint64_t spaces = LineForms::kIndexFieldSpaces + indent;
  // The base class takes the cases that the block of spaces cannot serve: a terminal, or an indent
  // of more than 64.
  if (options_.forTerminal || spaces > kSpaces.size())
    return ScanHost::AppendIndexFields(indent, entry, forms);
  // Asked for once for all the fields, so that the pointer stays good through the loop.
  char* out = Room(fields.size() * (kSpaces.size() + Utf8Room(kMostFieldText) + 1));
  char* const start = out;
  // Starts at the field after ckid, which gets no line here.
  for (size_t field = FieldIndex(Idx1EntryField::ckid) + 1; field < fields.size(); ++field) {
    std::memcpy(out, kSpaces.data(), kSpaces.size());
    out += spaces;
    const uint64_t raw = RawValue(fields[field], entry);
    if (ShownInPlainAscii(fields[field].form)) {
      out = WriteFieldText(out, fields[field], raw);
    } else {
      // Text that may not be plain ASCII is first formed here, then converted into the buffer,
      // where it can take more bytes.
      char text[kMostFieldText];
      out = WriteShortLineAsUtf8(
          out, {text, static_cast<size_t>(WriteFieldText(text, fields[field], raw) - text)});
    }
    *out++ = '\n';
  }
  used_ += static_cast<size_t>(out - start);
  return writeError_ == 0;
}

void StdoutListing::WriteBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::string_view step = bytes.substr(0, kStep);
    std::memcpy(Room(step.size()), step.data(), step.size());
    used_ += step.size();
    bytes.remove_prefix(step.size());
  }
}

void StdoutListing::WriteSpaces(uint64_t count) {
  while (count > 0) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(count, kStep));
    std::memset(Room(step), ' ', step);
    used_ += step;
    count -= step;
  }
}

void StdoutListing::WriteText(std::string_view text) {
  if (text.size() > kStep) text = ShownPart(text);  // cut before it is split into steps
  while (!text.empty()) {
    const std::string_view step = text.substr(0, kStep);
    char* const out = Room(Utf8Room(step.size()));
    used_ += static_cast<size_t>(WriteLineAsUtf8(out, step) - out);
    text.remove_prefix(step.size());
  }
}

void StdoutListing::WriteVisibleText(std::string_view text) {
  // Both strings are members, cleared and filled again for each line so that their storage can be
  // reused.
  utf8_.clear();
  AppendLineAsUtf8(utf8_, text);
  visible_.clear();
  AppendVisible(visible_, utf8_, Tabs::Kept, ShownOn::Terminal);
  WriteBytes(visible_);
}

bool StdoutListing::Flush() {
  // The count is reset before anything can fail, so bytes that could not be written are dropped
  // and not tried again.
  const size_t used = std::exchange(used_, 0);
  if (writeError_ != 0) return false;
  // Cleared so that an old errno is not taken for the reason of this failure.
  errno = 0;
  const bool written = used == 0 || std::fwrite(buffer_.get(), 1, used, out_) == used;
  if (written && std::fflush(out_) == 0) return true;
  // A stream that fails without saying why still failed.
  writeError_ = errno != 0 ? errno : EIO;
  return false;
}

}  // namespace brisquen
