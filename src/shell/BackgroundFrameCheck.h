#pragma once
// The structure window's frame check (brisquen-list --check --frames) on a thread of its own:
// the file read again with every frame decoded, its progress to be asked for at any time, a
// stop that ends it at its next frame, and its end handed to the window's thread.

#include <QObject>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "checks/StructureReading.h"
#include "frames/FrameCheck.h"

namespace brisquen {

class BackgroundFrameCheck {
 public:
  struct End {
    StructureResult result;
    std::vector<FrameRecord> frames;
  };
  // `onEnd` is called on the thread of `receiver`, unless the check was stopped or destroyed.
  BackgroundFrameCheck(const std::string& path, QObject* receiver, std::function<void(End&)> onEnd);
  // Stops the check and waits for its thread.
  ~BackgroundFrameCheck();

  // From 0 to 1: the frames decoded of those there are, once they are counted.
  double Share() const;
  void Stop() { stop_ = true; }

 private:
  std::atomic<bool> stop_{false};
  FrameProgress progress_;
  std::thread thread_;
};

}  // namespace brisquen
