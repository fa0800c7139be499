#include "shell/BackgroundReading.h"

#include <malloc.h>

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
    // Copied in pieces of a handover each: pieces of the same size take the place the ones
    // handed over before freed, so the copies cost a few of them whatever the file.
    for (uint32_t begin = first;; begin += kNodesPerBatch) {
      const uint32_t end = std::min(begin + kNodesPerBatch, tree.Size());
      auto batch = std::make_shared<Batch>();
      batch->nodes.reserve(end - begin);
      for (uint32_t i = begin; i < end; ++i) batch->nodes.push_back(tree[i]);
      // A piece before the last says no more than the report before did.
      batch->progress = end == tree.Size() ? progress : ReadProgress{before_, progress.fileSize};
      owner_.Deliver(batch);
      if (end == tree.Size()) break;
    }
    before_ = progress.covered;
  }

 private:
  BackgroundReading& owner_;
  uint64_t before_ = 0;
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
    MoreChecks alsoCheck;
    if (extras == Extras::FrameStrip)
      alsoCheck = [this](Checking& checking) {
        stripMarks_ = MarkFrames(checking.tree, IndexKeyFrames(checking));
      };
    // Every finding is kept, as the JSON document that the window exports lists them all; their
    // messages are kept compressed, so that a file whose index is wrong millions of times costs
    // tens of bytes a finding.
    *result = ReadStructure(path, options, alsoCheck);
    for (uint32_t i = 0; i < result->tree.Size(); ++i)
      if (result->tree[i].hasFinding) marked_.push_back(i);
  } catch (const std::bad_alloc&) {
    result->end = ReadEnd::ReadFailed;
    result->problem = "there is not enough memory for the chunks of the file";
  } catch (const std::exception& error) {
    result->end = ReadEnd::ReadFailed;
    result->problem = error.what();
  }
  // What the reading freed is given back here, as on the window's thread it would take as long
  // as a few frames after a file of millions of chunks.
  ::malloc_trim(0);
  DeliverEnd(result);
}

// Both post to this object: what is still queued when it is destroyed is dropped with it, and
// what arrives after Stop is dropped on arrival.
void BackgroundReading::Deliver(const std::shared_ptr<Batch>& batch) {
  QMetaObject::invokeMethod(
      this,
      [this, batch] {
        if (stopped_) return;
        arrived_.push_back(batch);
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
  const std::shared_ptr<Batch> batch = std::move(arrived_.front());
  arrived_.pop_front();
  handOver_.start();
  onBatch_(*batch);
}

}  // namespace brisquen
