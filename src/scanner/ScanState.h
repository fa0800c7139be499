#pragma once
// What the walk, the primitives and the decoders share. It lives as long as the scanner, and a
// scan resets only Indent, ListEnd and StopScan: StreamHeader in particular carries over from
// one scan to the next.

#include <array>
#include <cstdint>

#include "decoders/AviRecords.h"
#include "platform/ByteFile.h"

namespace brisquen {

struct ScanState {
  TByteFile AviFile;  // open only while a walk runs
  // The indentation put in front of the text of every line. It is only ever spaces, so its
  // width is all of it: a hostile file can make it wider than the file itself.
  uint64_t Indent = 0;
  // Positions are 64-bit so that a file of any size can be walked to its end. In a file under
  // 2 GiB they keep the bounds of the signed 32-bit positions the listing was made with: a
  // position or jump target of 2^31 or more raises the range error there, and a sum of 2^32 or
  // more the overflow error (SmallFileLimits). In a file of 2 GiB or more, a chunk's end can lie
  // 2^32 + 8 bytes past its id (a size of 2^32 - 1, padded), and an OpenDML capture is many times
  // 4 GiB: no 32-bit number holds such positions, so none is checked there.
  int64_t CurPos = 0;           // the file position last recorded
  int64_t ListEnd = 0;          // end of the current top-level LIST body; 0 before the first
  bool StopScan = false;        // a request to stop the running walk
  bool SmallFileLimits = true;  // the file was under 2 GiB when the scan opened it
  unsigned char ChunkId[4] = {};
  uint64_t ChunkSize = 0;  // the size just read; padded before a jump past the body
  uint64_t DataPos = 0;    // the first byte of the body of the chunk just read
  // The bytes of the last stream header read: its fccType chooses how "strf" is decoded.
  std::array<unsigned char, kStreamHeaderSize> StreamHeader = {};
};

}  // namespace brisquen
