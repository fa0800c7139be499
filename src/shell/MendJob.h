#pragma once
// The mending of one file for the structure window, on a thread of its own: first the plan
// (the file read again, each of its RIFF 'AVI ' forms planned), then, once the user has named
// the copy, the writing of a copy per form and each copy read back. The reading, the plans and
// the input stay with the job's thread; what the window shows is copied and handed to the
// window's thread through its event loop, so that the window is never held up.

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mend/MendSession.h"

namespace brisquen {

class MendJob : public QObject {
 public:
  // What one copy (one form of the file) would be.
  struct CopyPlan {
    uint64_t formOffset = 0;
    std::vector<std::pair<uint64_t, std::string>> actions;  // offset, "action: message"
    bool mendable = false;
    std::string summary;  // MendSummary, or why it cannot be mended
  };
  struct Planned {
    bool stopped = false;  // by Cancel: nothing to show
    std::string problem;   // the file could not be read: nothing to show
    bool nothingToMend = false;
    std::vector<CopyPlan> copies;
    bool Writable() const;
  };
  struct Progress {
    size_t copy = 0;  // from 0
    size_t copies = 0;
    uint64_t written = 0;
    uint64_t total = 0;
  };
  struct Written {
    bool stopped = false;
    std::string problem;  // a copy not written: the copies before it are removed too
    std::vector<std::string> names;
    // Beside `names`: the bytes each copy wrote, and those it shares with the input's blocks.
    std::vector<std::pair<uint64_t, uint64_t>> writtenAndShared;
  };

  using PlannedHandler = std::function<void(const Planned&)>;
  using ProgressHandler = std::function<void(const Progress&)>;
  using WrittenHandler = std::function<void(const Written&)>;

  // Starts planning at once. Every handler runs on the thread that made the object, from its
  // event loop, and none once the job is destroyed.
  MendJob(std::string path, PlannedHandler onPlanned);
  ~MendJob() override;
  MendJob(const MendJob&) = delete;
  MendJob& operator=(const MendJob&) = delete;

  // Once planned: writes the copies, the first under `output`, the others as MendedCopyName
  // names them. Only one writing at a time.
  void Write(std::string output, bool replace, ProgressHandler onProgress,
             WrittenHandler onWritten);
  // Ends the planning or the writing at its next step; a writing stopped leaves no copy behind.
  void Cancel() { stop_.store(true); }
  bool Busy() const { return busy_; }

 private:
  void Join();
  // On the job's thread: the copies of the plans, each read back before it takes its name.
  void WriteCopies(const std::string& output, bool replace, Written& written);
  template <typename Handler, typename Value>
  void Post(Handler& handler, std::shared_ptr<Value> value);

  std::atomic<bool> stop_{false};
  std::unique_ptr<MendSession> session_;  // the thread's
  bool busy_ = false;  // on the window's thread: from a start until its handler has run
  ProgressHandler onProgress_;
  WrittenHandler onWritten_;
  PlannedHandler onPlanned_;
  std::thread thread_;
};

}  // namespace brisquen
