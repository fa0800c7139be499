#pragma once
// The structure reading of one file on a thread of its own, for the structure window: the one
// place where the program runs a second thread. The reading's tree stays on its thread; what
// it finds is copied and handed to the window's thread in batches, through that thread's
// event loop, so that the window never touches the reader's tree while it reads. Batches are
// bounded and handed to the window one a pass of its event loop: a reading that outruns the
// window finds hundreds of thousands of chunks between two reports, and taking them at once
// would keep the window from its events for tens of milliseconds.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "checks/StructureReading.h"
#include "shell/StripMarks.h"

namespace brisquen {

class BackgroundReading : public QObject {
 public:
  struct Batch {
    std::vector<ChunkNode> nodes;  // new since the batch before, in the order of the tree
    ReadProgress progress;         // as far as the reading had come after these nodes
  };
  // The most nodes a batch hands over: a few milliseconds of the model's work.
  static constexpr uint32_t kNodesPerBatch = 32768;
  using BatchHandler = std::function<void(const Batch& batch)>;
  // The result's tree holds every node the batches held, the chunks with findings marked.
  using EndHandler = std::function<void(StructureResult& result)>;

  // What the reading finds beyond the tree and its findings, for a window that shows it.
  enum class Extras { None, FrameStrip };

  // Starts reading at once. The handlers run on the thread that makes the object, from its
  // event loop: every batch first, then the end, and nothing once Stop was called.
  BackgroundReading(std::string path, BatchHandler onBatch, EndHandler onEnd,
                    Extras extras = Extras::None);
  ~BackgroundReading() override;
  BackgroundReading(const BackgroundReading&) = delete;
  BackgroundReading& operator=(const BackgroundReading&) = delete;

  // Asks the reading to end at its next step and waits for its thread, which takes no longer
  // than one chunk header or one block of bytes read.
  void Stop();
  bool Stopped() const { return stopped_; }
  // From the end on, with Extras::FrameStrip: the frame strip's marks, key frames as the index
  // flags them; taken once.
  StripMarks TakeStripMarks() { return std::move(stripMarks_); }
  // From the end on: the nodes of the tree that findings concern, in the tree's order.
  const std::vector<uint32_t>& MarkedNodes() const { return marked_; }

  // How many readings are running on threads of their own, in the whole program.
  static int Running();

 private:
  class Listener;
  void Run(const std::string& path, Extras extras);
  void Deliver(const std::shared_ptr<Batch>& found);
  void DeliverEnd(const std::shared_ptr<StructureResult>& result);
  // Hands over the next slice of what has arrived, or the end once every node is handed over.
  void HandOver();

  BatchHandler onBatch_;
  EndHandler onEnd_;
  std::atomic<bool> stop_{false};
  bool stopped_ = false;  // on the window's thread: nothing more is handed over
  // On the window's thread: what has arrived and is not handed over yet.
  std::deque<std::shared_ptr<Batch>> arrived_;
  std::shared_ptr<StructureResult> end_;
  QTimer handOver_;
  // Written by the reading's thread before it hands over the end.
  StripMarks stripMarks_;
  std::vector<uint32_t> marked_;
  std::thread thread_;
};

}  // namespace brisquen
