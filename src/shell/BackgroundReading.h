#pragma once
// The structure reading of one file on a thread of its own, for the structure window: the one
// place where the program runs a second thread. The reading's tree stays on its thread; what
// it finds is copied and handed to the window's thread in batches, through that thread's
// event loop, so that the window never touches the reader's tree while it reads.

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "checks/StructureReading.h"

namespace brisquen {

class BackgroundReading : public QObject {
 public:
  struct Batch {
    std::vector<ChunkNode> nodes;  // new since the batch before, in the order of the tree
    ReadProgress progress;
  };
  using BatchHandler = std::function<void(const Batch& batch)>;
  // The result's tree holds every node the batches held, the chunks with findings marked.
  using EndHandler = std::function<void(StructureResult& result)>;

  // What the reading finds beyond the tree and its findings, for a window that shows it.
  enum class Extras { None, IndexKeyFrames };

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
  // From the end on, with Extras::IndexKeyFrames: the offsets of the frames that an index
  // flags key, in file order (IndexKeyFrames).
  const std::vector<uint64_t>& KeyFrames() const { return keyFrames_; }

  // How many readings are running on threads of their own, in the whole program.
  static int Running();

 private:
  class Listener;
  void Run(const std::string& path, Extras extras);
  void Deliver(const std::shared_ptr<Batch>& batch);
  void DeliverEnd(const std::shared_ptr<StructureResult>& result);

  BatchHandler onBatch_;
  EndHandler onEnd_;
  std::atomic<bool> stop_{false};
  bool stopped_ = false;  // on the window's thread: nothing more is handed over
  // Written by the reading's thread before it hands over the end.
  std::vector<uint64_t> keyFrames_;
  std::thread thread_;
};

}  // namespace brisquen
