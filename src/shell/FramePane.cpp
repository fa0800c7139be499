/*
 * Hands chunks to a worker thread and paints what comes back. The window's thread leaves at most
 * one request under the mutex and wakes the worker, which draws without the lock and posts the
 * picture to Take. Each new request, file or clearing raises generation_ and sets superseded_: the
 * flag tells a running Draw that its result is no longer wanted, and the number lets Take drop one
 * that arrives late. shown_ belongs to the window's thread and needs no lock.
 */
#include "shell/FramePane.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>

namespace brisquen {

FramePane::FramePane(QWidget* parent) : QWidget(parent) {
  setObjectName("FramePane");
  setMinimumWidth(120);
  // Started last, when the members that Work uses are ready.
  thread_ = std::thread([this] { Work(); });
}

FramePane::~FramePane() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    // The join below waits for a running Draw, so that is told too.
    superseded_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void FramePane::SetFile(const std::string& path, const ChunkTree& tree) {
  ChunkTree copy;
  for (uint32_t i = 0; i < tree.Size(); ++i) copy.Append(tree[i]);
  SetFile(path, std::move(copy));
}

void FramePane::SetFile(const std::string& path, ChunkTree&& tree) {
  auto pictures = std::make_unique<ChunkPictures>(path, std::move(tree));
  {
    const std::lock_guard lock(mutex_);
    // The worker may be drawing from pictures_ without the lock, so the new file waits here until
    // Work takes its next request.
    nextPictures_ = std::move(pictures);
    request_.reset();
    ++generation_;
    superseded_ = true;
  }
  Clear();
}

void FramePane::ShowChunk(uint32_t node) {
  {
    const std::lock_guard lock(mutex_);
    request_ = Request{node, std::max(width(), 16), std::max(height(), 16), ++generation_};
    superseded_ = true;
  }
  wake_.notify_all();
}

void FramePane::Clear() {
  {
    const std::lock_guard lock(mutex_);
    request_.reset();
    ++generation_;
    superseded_ = true;
  }
  shown_ = ChunkPicture{};
  update();
}

// False once the worker has posted its picture, which can be shortly before Take shows it.
bool FramePane::Busy() const {
  const std::lock_guard lock(mutex_);
  return working_ || request_.has_value();
}

void FramePane::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return closing_ || request_.has_value(); });
    if (closing_) return;
    const Request request = *request_;
    request_.reset();
    if (nextPictures_) pictures_ = std::move(nextPictures_);
    // Reset under the lock that took the request, so a newer request made during the drawing sets
    // it again and is not lost.
    superseded_ = false;
    working_ = true;
    ChunkPictures* const pictures = pictures_.get();
    lock.unlock();
    ChunkPicture picture;
    if (pictures != nullptr)
      picture = pictures->Draw(request.node, request.width, request.height, superseded_);
    // The window's thread takes it; a pane closed meanwhile drops it.
    QMetaObject::invokeMethod(
        this,
        [this, picture = std::move(picture), generation = request.generation]() mutable {
          Take(std::move(picture), generation);
        },
        Qt::QueuedConnection);
    lock.lock();
    working_ = false;
  }
}

void FramePane::Take(ChunkPicture picture, uint64_t generation) {
  {
    const std::lock_guard lock(mutex_);
    // A picture asked for as generation 5 is dropped if a new choice has made it 6 meanwhile.
    if (generation != generation_) return;
  }
  shown_ = std::move(picture);
  update();
}

void FramePane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  switch (shown_.kind) {
    case ChunkPicture::Kind::None:
      return;
    case ChunkPicture::Kind::Picture: {
      // The image borrows the pixels of shown_ without copying them, at four bytes a pixel.
      const QImage image(reinterpret_cast<const uchar*>(shown_.pixels.data()), shown_.width,
                         shown_.height, shown_.width * 4, QImage::Format_RGB32);
      const QImage fitted = image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
      painter.drawImage((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted);
      return;
    }
    case ChunkPicture::Kind::Sound: {
      painter.setPen(palette().text().color());
      const int middle = height() / 2;
      const int columns = static_cast<int>(shown_.low.size());
      // Samples scale from the middle line: at height 200, a high of 0.5 is drawn at y = 50 and a
      // low of -0.5 at y = 150.
      for (int x = 0; x < columns && x < width(); ++x)
        painter.drawLine(x, middle - static_cast<int>(shown_.high[static_cast<size_t>(x)] * middle),
                         x, middle - static_cast<int>(shown_.low[static_cast<size_t>(x)] * middle));
      return;
    }
    case ChunkPicture::Kind::Words:
      painter.setPen(palette().text().color());
      painter.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap,
                       QString::fromStdString(shown_.words));
      return;
  }
}

}  // namespace brisquen
