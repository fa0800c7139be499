#pragma once
// How a scan ended, as a value: callers never read it from the text of the last line, nor ask
// the file system again.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace brisquen {

enum class ScanEnd {
  NoName,     // the name was blank: nothing happened
  Finished,   // the walk reached the end of the file: closing line
  Stopped,    // "Stop" ended the walk after the chunk in hand: closing line
  ErrorLine,  // an error line of the listing ended it: `cause` says which
  Error,      // an arithmetic error ended it: no closing line, `error` says which
  Replaced,   // a scan started from within this one took its place
};

// The error line that ended a walk (ScanEnd::ErrorLine).
enum class ErrorLineCause : uint8_t {
  None,              // the scan did not end at an error line
  FileDoesNotExist,  // no entry of that name, or a directory
  CouldNotOpen,      // refused, or not a regular file
  ReadError,         // a read failed, or the file ended before what it had to hold
  SeekError,         // a seek failed
  FilePosError,      // the file's position could not be obtained
  NoMemory,          // a text too long to hold
  HostRefused,       // the host could not take a line (the window out of memory, output failing)
};

// The listing's words for an error line of that cause; nothing for None and HostRefused, which
// the listing does not show.
constexpr std::string_view ErrorLineText(ErrorLineCause cause) {
  switch (cause) {
    case ErrorLineCause::FileDoesNotExist:
      return "File does not exist";
    case ErrorLineCause::CouldNotOpen:
      return "Could not open the file";
    case ErrorLineCause::ReadError:
      return "Read error";
    case ErrorLineCause::SeekError:
      return "Seek error";
    case ErrorLineCause::FilePosError:
      return "FilePos error";
    case ErrorLineCause::NoMemory:
      return "could not get memory";
    case ErrorLineCause::None:
    case ErrorLineCause::HostRefused:
      break;
  }
  return {};
}

struct ScanResult {
  ScanResult() = default;
  ScanResult(ScanEnd end, std::string error = {}) : end(end), error(std::move(error)) {}
  static ScanResult EndedAt(ErrorLineCause cause, int osError = 0, std::string why = {}) {
    ScanResult result(ScanEnd::ErrorLine, std::move(why));
    result.cause = cause;
    result.osError = osError;
    return result;
  }

  ScanEnd end = ScanEnd::NoName;
  ErrorLineCause cause = ErrorLineCause::None;
  // The operating system's error number (errno) behind the error line, where it gave one.
  int osError = 0;
  // What went wrong, as a person reads it: the error's message for ScanEnd::Error; for a file
  // that does not exist or could not be opened, the system's reason ("Permission denied",
  // "Is a FIFO, not a regular file").
  std::string error;

  // The listing ends with its closing line.
  bool Listed() const { return end == ScanEnd::Finished || end == ScanEnd::Stopped; }
};

}  // namespace brisquen
