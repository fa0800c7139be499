#include "scanner/ChunkReader.h"

#include <algorithm>
#include <limits>

#include "decoders/LittleEndian.h"
#include "platform/CheckedMath.h"
#include "scanner/Padding.h"

namespace brisquen {

namespace {
constexpr int64_t kTwoGiB = int64_t{1} << 31;
}  // namespace

ChunkReader::ChunkReader(TByteFile& file, LineSink& sink)
    : file_(file), sink_(sink), smallFileLimits_(file.Size() < kTwoGiB) {}

bool ChunkReader::FailWith(ErrorLineCause cause, int osError) {
  file_.Close();
  return sink_.Error(cause, osError);
}

bool ChunkReader::FailRead() {
  return FailWith(ErrorLineCause::ReadError, file_.LastError());
}

bool ChunkReader::FailStartPosition() {
  // The failed query's -1 is written as the digits of its 32 bits.
  position_ = -1;
  return FailWalkPosition(0xFFFFFFFF);
}

bool ChunkReader::FailWalkPosition(uint64_t position) {
  sink_.NoteErrorLine(ErrorLineCause::FilePosError);
  file_.Close();
  sink_.Append(sink_.Line.WalkPositionError(position, sink_.Indent));
  return false;
}

bool ChunkReader::StepOverHole() {
  if (position_ < extentBegin_ || position_ >= extentEnd_) {
    TByteFile::Extent extent;
    // Where the file system cannot tell, the whole file counts as data, and it is not asked
    // again.
    if (!file_.ExtentAt(position_, extent)) extent = {std::numeric_limits<int64_t>::max(), false};
    extentBegin_ = position_;
    extentEnd_ = extent.end;
    extentHole_ = extent.hole;
  }
  if (!extentHole_) return true;
  // Every id read in the hole holds a zero byte and is stepped over without a line; so is
  // every id that begins in it and ends in the data after it.
  const int64_t size = file_.Size();
  const int64_t to = std::min(extentEnd_, size - 4);
  return to <= position_ || SeekTo(to);
}

uint64_t ChunkReader::CheckedEnd(uint64_t position, uint64_t size) const {
  if (smallFileLimits_)
    return CheckedAddU32(static_cast<uint32_t>(position), static_cast<uint32_t>(size));
  return position + size;
}

int32_t ChunkReader::DecoderCount() const {
  // In a file of any size: a decoder counts its body in 32 bits.
  if (chunkSize_ > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) throw ERangeError();
  return static_cast<int32_t>(chunkSize_);
}

bool ChunkReader::ReadChunkSize() {
  unsigned char bytes[4];
  if (file_.Read(bytes, 4) != 4) return FailRead();
  chunkSize_ = Le32At(bytes);
  if (!RecordPosition(file_.Position(), position_)) return false;
  bodyStart_ = static_cast<uint64_t>(position_);
  return true;
}

bool ChunkReader::JumpPastBody() {
  // 4294967295 pads to 2^32: the overflow error where sizes are 32-bit, a position past the
  // end of the file in a file of 2 GiB or more.
  const uint64_t padded = smallFileLimits_ ? PaddedSize(static_cast<uint32_t>(chunkSize_))
                                           : (chunkSize_ + 1) & ~uint64_t{1};
  return SeekTo(CheckedPosition(CheckedEnd(bodyStart_, padded)));
}

bool ChunkReader::DecoderReadError() {
  sink_.NoteErrorLine(ErrorLineCause::ReadError, file_.LastError());
  sink_.Append(sink_.Line.Field(sink_.Indent, ErrorLineText(ErrorLineCause::ReadError)));
  return false;
}

bool ChunkReader::RecordDecoderPosition() {
  const int64_t position = file_.Position();
  if (position >= 0) return RecordPosition(position, position_);
  return sink_.Error(ErrorLineCause::FilePosError);
}

bool ChunkReader::ReadRecord(void* record, int32_t size, size_t recordSize, size_t& got) {
  // A body shorter than its record is read as far as it goes: reading on would take in the
  // next chunk's header as fields, and fail on a valid file that ends right after the body.
  const int64_t wanted = std::clamp<int64_t>(size, 0, static_cast<int64_t>(recordSize));
  if (!ReadExactly(record, wanted)) return DecoderReadError();
  got = static_cast<size_t>(wanted);
  return RecordDecoderPosition();
}

std::span<unsigned char> ChunkReader::DumpBuffer(int32_t count) {
  const size_t wanted = std::min(static_cast<size_t>(std::max(count, 1)), kDumpPiece);
  if (dumpBuffer_.size() < wanted) dumpBuffer_.resize(wanted);
  return std::span(dumpBuffer_).first(wanted);
}

}  // namespace brisquen
