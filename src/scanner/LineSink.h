#pragma once
// Where one walk's lines go: the host, at the walk's indentation. The sink knows whether the walk
// may still write (a newer scan has not replaced it, the host has not refused a line) and which
// error line it wrote last, which the walk's result names when it ends there.

#include <cstdint>
#include <string_view>

#include "platform/ByteFile.h"
#include "scanner/LineForms.h"
#include "scanner/ScanHost.h"
#include "scanner/ScanResult.h"

namespace brisquen {

class LineSink {
 public:
  // `newestScan` is the number of the latest scan begun; this walk is scan number `scan`.
  // `stopAsked` is the stop request, which "Stop" sets while the window works.
  LineSink(ScanHost& host, TByteFile& walkedFile, const unsigned& newestScan, unsigned scan,
           const bool& stopAsked)
      : host_(host),
        walkedFile_(walkedFile),
        newestScan_(newestScan),
        scan_(scan),
        stopAsked_(stopAsked) {}
  LineSink(const LineSink&) = delete;
  LineSink& operator=(const LineSink&) = delete;

  // The indentation put in front of the text of every line. It is only ever spaces, so its
  // width is all of it: a hostile file can make it wider than the file itself.
  uint64_t Indent = 0;
  // The line being built.
  LineForms Line;

  // A line the host cannot take ends the walk: the walked file is closed, so the walk ends at
  // its next read or test, and nothing more is written.
  void Append(const LinePieces& line) {
    if (refused_) return;
    if (!host_.AppendLine(line)) {
      refused_ = true;
      walkedFile_.Close();
    }
  }
  // The field lines of an idx1 entry of 16 bytes after the one that heads its line.
  void AppendIndexFields(const unsigned char* entry) {
    if (refused_) return;
    if (!host_.AppendIndexFields(Indent, entry, Line)) {
      refused_ = true;
      walkedFile_.Close();
    }
  }
  // The error line of that cause, noted; false, for the caller to pass on.
  bool Error(ErrorLineCause cause, int osError = 0) {
    NoteErrorLine(cause, osError);
    Append(Line.Error(Indent, ErrorLineText(cause)));
    return false;
  }
  // Every error line is noted as it is written: the walk may go on after it (a dump's), and
  // where the walk ends at one, the result names the last.
  void NoteErrorLine(ErrorLineCause cause, int osError = 0) {
    cause_ = cause;
    osError_ = osError;
  }
  // The result of a walk that ended at an error line: the last one noted, or the host's refusal,
  // whatever line it was, since the listing does not hold it.
  ScanResult EndedAtErrorLine() const {
    if (refused_) return ScanResult::EndedAt(ErrorLineCause::HostRefused);
    return ScanResult::EndedAt(cause_, osError_);
  }

  bool Refused() const { return refused_; }
  // False once a newer scan has replaced this walk or the host has refused a line.
  bool WalkGoesOn() const { return !refused_ && newestScan_ == scan_; }
  // Lets pending window events run; false when the walk may not go on after them. Long dumps
  // call it between their lines too, so that no chunk, however large, freezes the window.
  bool LetWindowWork() {
    if (refused_) return false;
    host_.ProcessMessages();
    return WalkGoesOn();
  }
  // A dump of a long body ends after the line in hand once "Stop" is pressed: the walk then
  // finishes as a stopped walk does, and the window need not wait for the rest of the chunk.
  bool StopAsked() const { return stopAsked_; }
  // The two options, read at the moment the walk needs them.
  bool ShowJunk() { return host_.ShowJunk(); }
  bool ShowIndexTable() { return host_.ShowIndexTable(); }

 private:
  ScanHost& host_;
  TByteFile& walkedFile_;
  const unsigned& newestScan_;
  const unsigned scan_;
  const bool& stopAsked_;
  bool refused_ = false;
  ErrorLineCause cause_ = ErrorLineCause::None;
  int osError_ = 0;
};

}  // namespace brisquen
