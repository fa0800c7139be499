#pragma once
// Failures a test or the fuzzer plans for a TByteFile, as a failing disk would give them. Each
// is placed by an offset in the file, not by how many calls came before it, so that a change
// in how a pass reads moves no failure to another place in the listing. Each fails one call
// only: a walk that goes on after a failure meets no second one there.
//
// A file consults the plan only while one is set (TByteFile::SetFaults); without one, nothing
// here is asked and reads inside the file's window stay as cheap as ever.

#include <cstdint>

namespace brisquen {

struct FileFaults {
  static constexpr int64_t kNowhere = -1;

  // The first read whose bytes would take in this offset fails and moves nothing.
  int64_t readCovering = kNowhere;
  // The first position query made with the file at this offset or past it fails,
  int64_t positionFrom = kNowhere;
  // after this many such queries have succeeded: a pass may ask twice without moving.
  int positionsLetThrough = 0;
  // The first seek made with the file at this offset or past it fails and moves nothing.
  int64_t seekFrom = kNowhere;

  // What happened while the plan was set: a fault never reached shows nothing, and a test
  // that plans one should know that it failed its call.
  bool readFailed = false;
  bool positionFailed = false;
  bool seekFailed = false;
  int reads = 0;  // reads asked for, failed or not

  bool PlansAny() const {
    return readCovering != kNowhere || positionFrom != kNowhere || seekFrom != kNowhere;
  }
  bool EveryPlannedFaultFailed() const {
    return (readCovering == kNowhere || readFailed) &&
           (positionFrom == kNowhere || positionFailed) && (seekFrom == kNowhere || seekFailed);
  }

  // Whether the call now made fails; each call is asked about once.
  bool FailsRead(int64_t position, int64_t count) {
    ++reads;
    if (readFailed || readCovering == kNowhere) return false;
    readFailed = position <= readCovering && readCovering - position < count;
    return readFailed;
  }
  bool FailsPosition(int64_t position) {
    if (positionFailed || positionFrom == kNowhere || position < positionFrom) return false;
    if (positionsLetThrough > 0) {
      --positionsLetThrough;
      return false;
    }
    positionFailed = true;
    return true;
  }
  bool FailsSeek(int64_t position) {
    if (seekFailed || seekFrom == kNowhere || position < seekFrom) return false;
    seekFailed = true;
    return true;
  }
};

}  // namespace brisquen
