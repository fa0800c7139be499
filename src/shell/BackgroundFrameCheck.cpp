/*
 * Reads a file's structure and checks its frames on a separate thread, posting the outcome to the
 * receiver's event loop unless stopped, while Share() reads the running counts.
 */
#include "shell/BackgroundFrameCheck.h"

#include <QMetaObject>
#include <memory>

namespace brisquen {

BackgroundFrameCheck::BackgroundFrameCheck(const std::string& path, QObject* receiver,
                                           std::function<void(End&)> onEnd) {
  // The receiver outlives the check: its owner destroys the check, and so joins the thread,
  // before the receiver goes.
  thread_ = std::thread([this, path, receiver, onEnd = std::move(onEnd)] {
    // Shared, because the queued call may run after this thread has ended; that call captures no
    // `this`.
    auto end = std::make_shared<End>();
    const MoreChecks alsoCheck = [this, &end](Checking& checking) {
      CheckFrames(checking, &end->frames, &progress_);
    };
    end->result = ReadStructure(path, {.stop = &stop_}, alsoCheck);
    if (stop_ || end->result.end == ReadEnd::Stopped) return;
    QMetaObject::invokeMethod(
        receiver, [end, onEnd] { onEnd(*end); }, Qt::QueuedConnection);
  });
}

BackgroundFrameCheck::~BackgroundFrameCheck() {
  // Set before the join, which would otherwise wait for the whole check.
  stop_ = true;
  thread_.join();
}

double BackgroundFrameCheck::Share() const {
  const uint64_t total = progress_.total.load(std::memory_order_relaxed);
  // No total yet counts as 0, avoiding a division by zero; 30 of 120 gives 0.25.
  if (total == 0) return 0;
  return std::min(1.0, static_cast<double>(progress_.decoded.load(std::memory_order_relaxed)) /
                           static_cast<double>(total));
}

}  // namespace brisquen
