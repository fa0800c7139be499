#include "shell/BackgroundReading.h"

#include <exception>
#include <new>

#include "frames/StreamFrames.h"

namespace brisquen {

namespace {
std::atomic<int> running{0};
}  // namespace

// Runs on the reading's thread: copies the new nodes while the reader waits, and posts them.
class BackgroundReading::Listener : public StructureListener {
 public:
  explicit Listener(BackgroundReading& owner) : owner_(owner) {}

  void NodesRead(const ChunkTree& tree, uint32_t first, ReadProgress progress) override {
    auto batch = std::make_shared<Batch>();
    batch->nodes.reserve(tree.Size() - first);
    for (uint32_t i = first; i < tree.Size(); ++i) batch->nodes.push_back(tree[i]);
    batch->progress = progress;
    owner_.Deliver(batch);
  }

 private:
  BackgroundReading& owner_;
};

BackgroundReading::BackgroundReading(std::string path, BatchHandler onBatch, EndHandler onEnd,
                                     Extras extras)
    : onBatch_(std::move(onBatch)), onEnd_(std::move(onEnd)) {
  running.fetch_add(1);
  try {
    thread_ = std::thread([this, path = std::move(path), extras] {
      Run(path, extras);
      running.fetch_sub(1);
    });
  } catch (...) {
    running.fetch_sub(1);
    throw;
  }
}

BackgroundReading::~BackgroundReading() {
  Stop();
}

int BackgroundReading::Running() {
  return running.load();
}

void BackgroundReading::Stop() {
  stopped_ = true;
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}

void BackgroundReading::Run(const std::string& path, Extras extras) {
  auto result = std::make_shared<StructureResult>();
  try {
    Listener listener(*this);
    ReadOptions options;
    options.stop = &stop_;
    options.listener = &listener;
    if (extras == Extras::IndexKeyFrames)
      options.alsoCheck = [this](Checking& checking) { keyFrames_ = IndexKeyFrames(checking); };
    // Every finding is kept, as the JSON document that the window exports lists them all; their
    // messages are kept compressed, so that a file whose index is wrong millions of times costs
    // tens of bytes a finding.
    *result = ReadStructure(path, options);
  } catch (const std::bad_alloc&) {
    result->end = ReadEnd::ReadFailed;
    result->problem = "there is not enough memory for the chunks of the file";
  } catch (const std::exception& error) {
    result->end = ReadEnd::ReadFailed;
    result->problem = error.what();
  }
  DeliverEnd(result);
}

// Both post to this object: what is still queued when it is destroyed is dropped with it, and
// what arrives after Stop is dropped on arrival.
void BackgroundReading::Deliver(const std::shared_ptr<Batch>& batch) {
  QMetaObject::invokeMethod(
      this,
      [this, batch] {
        if (!stopped_) onBatch_(*batch);
      },
      Qt::QueuedConnection);
}

void BackgroundReading::DeliverEnd(const std::shared_ptr<StructureResult>& result) {
  QMetaObject::invokeMethod(
      this,
      [this, result] {
        if (stopped_) return;
        stopped_ = true;
        onEnd_(*result);
      },
      Qt::QueuedConnection);
}

}  // namespace brisquen
