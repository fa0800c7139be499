#pragma once
// A strip across the structure window: every frame of each stream as a mark of its size at its
// place in the file, key frames marked, the places of findings and damaged frames in red, the
// selection as a line. Drawn from the structure reading at once, key frames as the index flags
// them; the frame check's answers are added when it ends, key frames then as the codec says.
// A click or a drag on it selects the chunk there.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "checks/Findings.h"
#include "frames/FrameCheck.h"
#include "shell/StripMarks.h"
#include "tree/ChunkTree.h"

namespace brisquen {

class FrameTimeline : public QWidget {
 public:
  explicit FrameTimeline(QWidget* parent = nullptr);

  // `keyFrames`: the offsets of the frames that an index flags key, in file order.
  void SetTree(const ChunkTree& tree, uint64_t fileSize, const std::vector<Finding>& findings,
               std::span<const uint64_t> keyFrames = {});
  // The same from marks made beforehand (MarkFrames).
  void SetMarks(StripMarks strip, uint64_t fileSize, const std::vector<Finding>& findings);
  // The frame check's answers: key frames where the codec tells, and the frames that do not
  // decode in red.
  void SetFrames(const std::vector<FrameRecord>& frames, const FindingList& findings);
  void SetSelection(uint64_t offset);
  void Clear();
  // Called with the offset under the pointer as it is clicked or dragged.
  std::function<void(uint64_t offset)> OnChosen;

  QSize sizeHint() const override { return {600, 36}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  using Mark = StripMark;
  void Choose(int x);
  int X(uint64_t offset) const;

  StripMarks strip_;
  std::vector<uint64_t> red_;  // places of findings that lie outside any frame
  uint64_t fileSize_ = 0;
  uint64_t selection_ = UINT64_MAX;
};

}  // namespace brisquen
