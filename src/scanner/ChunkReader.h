#pragma once
// The walk's reading of its file: chunk ids, sizes and positions, the jumps past bodies, and
// the reads of the decoders. A failure writes its error line to the walk's sink.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ByteFile.h"
#include "platform/Errors.h"
#include "scanner/LineSink.h"

namespace brisquen {

class ChunkReader {
 public:
  // `file` is open; the limits of positions are chosen from its size now.
  ChunkReader(TByteFile& file, LineSink& sink);
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  // The primitives of the walk. Each records the position after it; on failure it closes the
  // file, writes its error line and reports false. A walk over noise takes the first four for
  // every byte of the file, so they are written here, to be inlined into the walk.
  //
  // Records where the walk stands before it reads an id.
  bool StartPass() {
    const int64_t position = file_.Position();
    if (position < 0) return FailStartPosition();
    return RecordPosition(position, position_);
  }
  bool ReadChunkId() {
    if (file_.Read(chunkId_, 4) != 4) return FailRead();
    return RecordPosition(file_.Position(), position_);
  }
  bool SeekTo(int64_t position) {
    if (!file_.Seek(position)) return FailWith(ErrorLineCause::SeekError);
    return RecordPosition(file_.Position(), position_);
  }
  // One byte after the first byte of the id just read: where the walk looks for an id next
  // when it does not know this one.
  bool StepPastId() {
    const int64_t position = file_.Position();
    if (position < 0) return FailWalkPosition(static_cast<uint64_t>(position_));
    if (!SeekTo(position - 3)) return false;
    // Four zero bytes may be the start of a hole, which is stepped over at once.
    const bool zeros = (chunkId_[0] | chunkId_[1] | chunkId_[2] | chunkId_[3]) == 0;
    return !zeros || StepOverHole();
  }
  bool ReadChunkSize();
  // To the end of the body of the chunk just read and its pad byte.
  bool JumpPastBody();

  int64_t Position() const { return position_; }
  std::string_view ChunkId() const { return {reinterpret_cast<const char*>(chunkId_), 4}; }
  const unsigned char* ChunkIdBytes() const { return chunkId_; }
  uint64_t ChunkSize() const { return chunkSize_; }
  // The first byte of the body of the chunk just read.
  uint64_t BodyStart() const { return bodyStart_; }
  bool Eof() { return file_.Eof(); }
  void Close() { file_.Close(); }
  // The system's error number of the last failed read.
  int LastError() const { return file_.LastError(); }

  // A position, jump target or end the walk computed: in a file under 2 GiB, one that a signed
  // 32-bit position cannot hold raises the range error.
  int64_t CheckedPosition(uint64_t position) const {
    if (smallFileLimits_ && position > static_cast<uint64_t>(INT32_MAX)) throw ERangeError();
    return static_cast<int64_t>(position);
  }
  // The sum of a position and a size: in a file under 2 GiB, 2^32 or more raises the overflow
  // error.
  uint64_t CheckedEnd(uint64_t position, uint64_t size) const;
  // The body size as a decoder's count; a size the count cannot hold raises the range error.
  int32_t DecoderCount() const;

  // The reads of the decoders, each followed by recording the position. Unlike the
  // primitives', their failures leave the file open: after a dump the walk goes on.
  //
  // The part of a record of `recordSize` bytes that lies in a body of `size` bytes, into
  // `record`; `got` is the number of bytes read.
  bool ReadRecord(void* record, int32_t size, size_t recordSize, size_t& got);
  // Exactly `count` bytes, without recording the position.
  bool ReadExactly(void* buffer, int64_t count) { return file_.Read(buffer, count) == count; }
  bool RecordDecoderPosition();
  // The read error line of a decoder, which stands where its fields would.
  bool DecoderReadError();
  // What the file holds past the position.
  int64_t Remaining() { return file_.Remaining(); }
  // The bytes of a dump of `count` bytes are read a piece at a time into one buffer, at most
  // kDumpPiece long: the memory of a dump does not depend on the body's size.
  static constexpr size_t kDumpPiece = size_t{1} << 20;
  std::span<unsigned char> DumpBuffer(int32_t count);

 private:
  // Error lines that end the walk; each closes the file first.
  bool FailWith(ErrorLineCause cause, int osError = 0);
  bool FailRead();
  bool FailWalkPosition(uint64_t position);
  bool FailStartPosition();
  // Where the position lies in a hole of the file (zeros, stored nowhere), moves to where the
  // steps over its zeros would end, without reading them: its end, or the last four bytes of
  // the file, which the walk reads as it always does.
  bool StepOverHole();
  // Records a position reported by the file; a failed query (-1) gives the "FilePos error"
  // line and false.
  bool RecordPosition(int64_t position, int64_t& into) {
    if (position < 0) return FailWith(ErrorLineCause::FilePosError);
    into = CheckedPosition(position);
    return true;
  }

  TByteFile& file_;
  LineSink& sink_;
  // Positions are 64-bit so that a file of any size can be walked to its end. In a file under
  // 2 GiB they keep the bounds of the signed 32-bit positions the listing was made with: a
  // position or jump target of 2^31 or more raises the range error there, and a sum of 2^32 or
  // more the overflow error. In a file of 2 GiB or more, a chunk's end can lie 2^32 + 8 bytes
  // past its id (a size of 2^32 - 1, padded), and an OpenDML capture is many times 4 GiB: no
  // 32-bit number holds such positions, so none is checked there.
  const bool smallFileLimits_;
  int64_t position_ = 0;  // the file position last recorded
  unsigned char chunkId_[4] = {};
  uint64_t chunkSize_ = 0;
  uint64_t bodyStart_ = 0;
  std::vector<unsigned char> dumpBuffer_;
  // The stretch of the file the file system last described, [extentBegin_, extentEnd_):
  // runs of zeros in data ask it once, not at every step.
  int64_t extentBegin_ = 0;
  int64_t extentEnd_ = 0;
  bool extentHole_ = false;
};

}  // namespace brisquen
