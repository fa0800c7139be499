#pragma once
// The chunk walk: opens one file, reads it front to back and writes its chunk structure to the
// host. One scanner serves a whole program run, so the scan state carries over between scans
// as the listing's rules expect. The decoders are methods of this class too (src/decoders).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decoders/AviRecords.h"
#include "platform/Errors.h"
#include "scanner/DispatchTable.h"
#include "scanner/LineForms.h"
#include "scanner/ScanHost.h"
#include "scanner/ScanResult.h"
#include "scanner/ScanState.h"

namespace brisquen {

class ChunkScanner {
 public:
  explicit ChunkScanner(ScanHost& host) : Host(host) {}
  ChunkScanner(const ChunkScanner&) = delete;
  ChunkScanner& operator=(const ChunkScanner&) = delete;

  // Scans the named file, its name trimmed of blanks and control characters at both ends as a
  // name typed in a box is; everything it reports goes to the host. A scan started while
  // another runs (from an event handled during that walk) replaces it: the running walk stops
  // at once and writes nothing more. The platform's range and overflow errors end the walk
  // with the file closed, and come back in the result.
  ScanResult ScanFile(std::string_view name);
  // The same for a name taken exactly as given, as a shell passes it.
  ScanResult ScanFileAsNamed(const std::string& name);
  // Asks the running walk to finish after the chunk in hand.
  void RequestStop() { S.StopScan = true; }
  bool Scanning() const { return RunningScans > 0; }
  // How far the running walk has got, for a host that shows it: what a host may know of the
  // walk's state, read without touching it.
  struct Progress {
    int64_t position;
    int64_t fileSize;  // -1 when it cannot be had
  };
  Progress WalkProgress() { return {S.CurPos, S.AviFile.Size()}; }
  // The whole state, for tests and the fuzzer that plan file faults or look inside.
  ScanState& State() { return S; }

  // The file primitives. Each records the position after it in CurPos; on failure it closes
  // the file, appends its error line and reports false.
  bool ReadChunkId();
  bool ReadChunkSize();
  bool SeekTo(int64_t position);

 private:
  enum class PassEnd { Continue, WalkEnded, FinishNow };

  ScanEnd Walk();
  // Lets pending window events run; false when one of them began a scan that replaced this
  // walk, which must then write nothing more. Long decoders call it between their lines too,
  // so that no chunk, however large, freezes the window.
  bool LetWindowWork();
  // False once a newer scan has replaced this walk or the host has refused a line.
  bool WalkGoesOn() const { return !hostRefused_ && ScanGeneration == CurrentWalk; }
  PassEnd Pass();
  PassEnd Step();
  PassEnd ChunkBody(const CatalogueRow& row);
  PassEnd Idx1Rule();
  PassEnd JumpToPaddedEnd();
  PassEnd ApplyListRule();
  ScanEnd Finish();

  // Error lines that end the walk; each closes the file first.
  bool FailWith(ErrorLineCause cause, std::string_view message, int osError = 0);
  PassEnd FailWalkPosition(uint64_t position);
  // Every error line is noted as it is written: the walk may go on after it (a dump's), and
  // where the walk ends at one, the result names the last.
  void NoteErrorLine(ErrorLineCause cause, int osError = 0) {
    errorLineCause_ = cause;
    errorLineOsError_ = osError;
  }
  ScanResult EndedAtErrorLine() const;
  // Records a position reported by the file; a failed query (-1) gives the "FilePos error"
  // line and false.
  bool RecordPosition(int64_t position, int64_t& into) {
    if (position < 0) return FailWith(ErrorLineCause::FilePosError, "FilePos error");
    into = CheckedPosition(position);
    return true;
  }
  // A position, jump target or end the walk computed: in a file under 2 GiB, one that a
  // signed 32-bit position cannot hold raises the range error.
  int64_t CheckedPosition(uint64_t position) const {
    if (S.SmallFileLimits && position > static_cast<uint64_t>(INT32_MAX)) throw ERangeError();
    return static_cast<int64_t>(position);
  }
  // The sum of a position and a size: in a file under 2 GiB, 2^32 or more raises the overflow
  // error.
  uint64_t CheckedEnd(uint64_t position, uint64_t size) const;

  // The decoders of chunk bodies. Each starts at the file's position, reads its record with one
  // block read, records the position after it in CurPos and appends its lines; a false result
  // ends the walk. None reads past the body of its chunk: `size` is the body's size.
  void DumpHex(int32_t count);
  bool DumpText(int32_t count);
  bool DumpStreamHeader(int32_t size);
  bool DumpIndxHeader(int32_t size);
  bool DumpIndexEntry();

  // What the decoders share. ReadRecord reads the part of a record of `recordSize` bytes that
  // lies in a body of `size` bytes into `record`, and records the position after it; on
  // failure it has appended its error line. It yields the number of bytes read.
  bool ReadRecord(void* record, int32_t size, size_t recordSize, size_t& got);
  bool RecordDecoderPosition();
  // The field lines of a record, for the fields wholly inside its first `have` bytes.
  void AppendFields(const RecordLayout& layout, const unsigned char* record, size_t have);
  // A whole record decoder: the part of the record inside the body, its fields, and the rest
  // of a longer body in hex.
  bool DumpRecord(const RecordLayout& layout, unsigned char* record, int32_t size);
  bool DumpRecord(const RecordLayout& layout, int32_t size);
  // The bytes of a dump are read a piece at a time into one buffer the scanner keeps.
  static constexpr size_t kDumpPiece = size_t{1} << 20;
  std::span<unsigned char> DumpBuffer();
  bool DecoderReadError();

  // The body size as a decoder's count; a size the count cannot hold raises the range error.
  int32_t DecoderCount() const;
  PassEnd AfterDecoder(bool succeeded);

  // A line the host cannot take ends the walk: the file is closed, so the walk ends at its
  // next test, and nothing more is written.
  void AppendLine(const LinePieces& line) {
    if (hostRefused_) return;
    if (!Host.AppendLine(line)) HostRefused();
  }
  void HostRefused();

  ScanState S;
  ScanHost& Host;
  LineForms Line;  // the line being built
  unsigned ScanGeneration = 0;
  unsigned CurrentWalk = 0;  // the generation of the innermost walk running
  int RunningScans = 0;
  bool hostRefused_ = false;
  ErrorLineCause errorLineCause_ = ErrorLineCause::None;
  int errorLineOsError_ = 0;
  std::vector<unsigned char> dumpBuffer_;
};

}  // namespace brisquen
