#pragma once
// One walk of an open file, front to back: at each position the id read there picks, from the
// chunk catalogue, how the walk indents, what line it writes and which decoder shows the body.

#include <array>
#include <cstdint>

#include "decoders/AviRecords.h"
#include "decoders/ChunkCatalogue.h"
#include "scanner/ChunkReader.h"
#include "scanner/LineSink.h"
#include "scanner/ScanResult.h"

namespace brisquen {

// What a walk shares with the scans before and after it.
struct WalkCarryOver {
  // A request to stop the running walk after the chunk in hand.
  bool stop = false;
  // The bytes of the last stream header read, in this scan or an earlier one: its fccType
  // chooses how "strf" is decoded.
  std::array<unsigned char, kStreamHeaderSize> streamHeader = {};
};

class ChunkWalk {
 public:
  ChunkWalk(ChunkReader& reader, LineSink& sink, WalkCarryOver& carried)
      : reader_(reader), sink_(sink), carried_(carried) {}
  ChunkWalk(const ChunkWalk&) = delete;
  ChunkWalk& operator=(const ChunkWalk&) = delete;

  // Walks to the end of the file, a stop, an error line or a newer scan.
  ScanEnd Run();

 private:
  enum class PassEnd { Continue, WalkEnded, FinishNow };

  PassEnd Pass();
  PassEnd ChunkBody(const CatalogueRow& row);
  PassEnd Idx1Rule();
  void ApplyListRule();
  PassEnd AfterDecoder(bool succeeded);
  PassEnd JumpPastBody() { return reader_.JumpPastBody() ? PassEnd::Continue : PassEnd::WalkEnded; }
  ScanEnd Finish();

  ChunkReader& reader_;
  LineSink& sink_;
  WalkCarryOver& carried_;
  int64_t listEnd_ = 0;  // end of the current top-level LIST body; 0 before the first
};

}  // namespace brisquen
