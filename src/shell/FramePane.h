#pragma once
// The pane beside the hex pane that shows what the chunk selected holds: the picture of a
// video frame, the waveform of a sound chunk, or what the decoder says of a frame that does not
// decode. Decoding happens on a thread of the pane's own and never blocks the window: a new
// selection supersedes the one being decoded, and only the last one is shown.

#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "frames/ChunkPictures.h"

namespace brisquen {

class FramePane : public QWidget {
 public:
  explicit FramePane(QWidget* parent = nullptr);
  ~FramePane() override;

  // The file whose chunks are shown from now on, and its tree (copied for the pane's thread).
  void SetFile(const std::string& path, const ChunkTree& tree);
  // The same with a tree the pane's thread may have: a tree of millions of chunks is copied in
  // tens of milliseconds.
  void SetFile(const std::string& path, ChunkTree&& tree);
  // Shows the chunk, once it is decoded; nothing for a chunk of no stream.
  void ShowChunk(uint32_t node);
  void Clear();
  // True while a chunk is being decoded or waits to be.
  bool Busy() const;
  // What the pane shows now.
  const ChunkPicture& Shown() const { return shown_; }
  QSize sizeHint() const override { return {320, 240}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Request {
    uint32_t node;
    int width;
    int height;
    uint64_t generation;
  };
  void Work();
  void Take(ChunkPicture picture, uint64_t generation);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Request> request_;
  std::unique_ptr<ChunkPictures> pictures_;  // the thread's, set under the mutex
  std::unique_ptr<ChunkPictures> nextPictures_;
  bool working_ = false;
  bool closing_ = false;
  std::atomic<bool> superseded_{false};
  uint64_t generation_ = 0;
  ChunkPicture shown_;
  std::thread thread_;
};

}  // namespace brisquen
