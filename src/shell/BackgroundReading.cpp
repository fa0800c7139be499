#include "shell/BackgroundReading.h"

#include <algorithm>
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
    auto found = std::make_shared<Found>();
    found->nodes.reserve(tree.Size() - first);
    for (uint32_t i = first; i < tree.Size(); ++i) found->nodes.push_back(tree[i]);
    found->progress = progress;
    owner_.Deliver(found);
  }

 private:
  BackgroundReading& owner_;
};

BackgroundReading::BackgroundReading(std::string path, BatchHandler onBatch, EndHandler onEnd,
                                     Extras extras)
    : onBatch_(std::move(onBatch)), onEnd_(std::move(onEnd)) {
  handOver_.setSingleShot(true);
  handOver_.setInterval(0);
  connect(&handOver_, &QTimer::timeout, this, [this] { HandOver(); });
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
  handOver_.stop();
  arrived_.clear();
  end_.reset();
}

void BackgroundReading::Run(const std::string& path, Extras extras) {
  auto result = std::make_shared<StructureResult>();
  try {
    Listener listener(*this);
    ReadOptions options;
    options.stop = &stop_;
    options.listener = &listener;
    if (extras == Extras::FrameStrip)
      options.alsoCheck = [this](Checking& checking) {
        stripMarks_ = MarkFrames(checking.tree, IndexKeyFrames(checking));
      };
    // Every finding is kept, as the JSON document that the window exports lists them all; their
    // messages are kept compressed, so that a file whose index is wrong millions of times costs
    // tens of bytes a finding.
    *result = ReadStructure(path, options);
    for (uint32_t i = 0; i < result->tree.Size(); ++i)
      if (result->tree[i].hasFinding) marked_.push_back(i);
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
void BackgroundReading::Deliver(const std::shared_ptr<Found>& found) {
  QMetaObject::invokeMethod(
      this,
      [this, found] {
        if (stopped_) return;
        arrived_.push_back(found);
        handOver_.start();
      },
      Qt::QueuedConnection);
}

void BackgroundReading::DeliverEnd(const std::shared_ptr<StructureResult>& result) {
  QMetaObject::invokeMethod(
      this,
      [this, result] {
        if (stopped_) return;
        end_ = result;
        handOver_.start();
      },
      Qt::QueuedConnection);
}

void BackgroundReading::HandOver() {
  if (stopped_) return;
  if (arrived_.empty()) {
    if (!end_) return;
    const std::shared_ptr<StructureResult> result = std::move(end_);
    stopped_ = true;
    onEnd_(*result);
    return;
  }
  // Held here, as the handler may stop the reading, which drops what has arrived.
  const std::shared_ptr<Found> found = arrived_.front();
  const size_t count = std::min(kNodesPerBatch, found->nodes.size() - handedOfFirst_);
  const bool whole = handedOfFirst_ + count == found->nodes.size();
  // A slice before the last of its batch says no more than the batch before did.
  const Batch batch{
      std::span(found->nodes).subspan(handedOfFirst_, count),
      whole ? found->progress : ReadProgress{handedProgress_.covered, found->progress.fileSize}};
  if (whole) {
    arrived_.pop_front();
    handedOfFirst_ = 0;
    handedProgress_ = found->progress;
  } else {
    handedOfFirst_ += count;
  }
  handOver_.start();
  onBatch_(batch);
}

}  // namespace brisquen
