#include <cstring>

#include "platform/Format.h"
#include "scanner/ChunkReader.h"
#include "scanner/ChunkScanner.h"
#include "scanner/ChunkWalk.h"
#include "scanner/LineSink.h"

namespace brisquen {

ScanResult ChunkScanner::ScanFile(std::string_view rawName) {
  const std::string name(TrimControl(rawName));
  if (name.empty()) return {};
  return ScanFileAsNamed(name);
}

ScanResult ChunkScanner::ScanFileAsNamed(const std::string& name) {
  if (name.empty()) return {};
  // From here on this scan replaces any walk that is running below it on the stack.
  const unsigned scan = ++newestScan_;
  carried_.stop = false;
  LineSink sink(host_, file_, newestScan_, scan, carried_.stop);

  // The two lines before the walk name their cause even when the host refuses them: the
  // reason is the file's, and the host says its own.
  if (const int missing = MissingFileError(name); missing != 0) {
    file_.Close();
    sink.Error(ErrorLineCause::FileDoesNotExist, missing);
    return ScanResult::EndedAt(ErrorLineCause::FileDoesNotExist, missing, std::strerror(missing));
  }
  host_.ShowFileName(name);
  host_.ClearLines();
  if (!file_.Open(name)) {
    sink.Append(sink.Line.Error(sink.Indent, ErrorLineText(ErrorLineCause::CouldNotOpen)));
    return ScanResult::EndedAt(ErrorLineCause::CouldNotOpen, file_.LastError(),
                               file_.OpenFailure());
  }
  ChunkReader reader(file_, sink);
  ++runningScans_;
  struct EndOfWalk {
    ChunkScanner& scanner;
    unsigned scan;
    const ChunkReader* outerWalk;
    ~EndOfWalk() {
      --scanner.runningScans_;
      scanner.walking_ = outerWalk;
      // However the walk ends, an error escaping included, its file is closed; a newer scan
      // has already closed it and may not be touched.
      if (scanner.newestScan_ == scan) scanner.file_.Close();
    }
  } endOfWalk{*this, scan, walking_};
  walking_ = &reader;
  try {
    const ScanEnd end = ChunkWalk(reader, sink, carried_).Run();
    if (newestScan_ != scan) return {ScanEnd::Replaced};
    return end == ScanEnd::ErrorLine ? sink.EndedAtErrorLine() : ScanResult(end);
  } catch (const Exception& error) {
    // The file is closed by the guard above, before anyone sees the result.
    return {ScanEnd::Error, error.what()};
  }
}

ChunkScanner::Progress ChunkScanner::WalkProgress() {
  return {walking_ != nullptr ? walking_->Position() : 0, file_.Size()};
}

}  // namespace brisquen
