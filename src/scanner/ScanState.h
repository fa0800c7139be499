#pragma once
// What the walk, the primitives and the decoders share. It lives as long as the scanner, and a
// scan resets only Indent, ListEnd and StopScan: StreamHeader in particular carries over from
// one scan to the next.

#include <cstdint>

#include "decoders/StreamHeaderRecord.h"
#include "platform/ByteFile.h"

namespace brisquen {

struct ScanState {
  TByteFile AviFile;  // open only while a walk runs
  // The indentation put in front of the text of every line. It is only ever spaces, so its
  // width is all of it: a hostile file can make it wider than the file itself.
  uint64_t Indent = 0;
  int32_t CurPos = 0;     // the file position last recorded
  int32_t ListEnd = 0;    // end of the current top-level LIST body; 0 before the first
  bool StopScan = false;  // a request to stop the running walk
  unsigned char ChunkId[4] = {};
  uint32_t ChunkSize = 0;  // the size just read; padded before a jump past the body
  uint32_t DataPos = 0;    // the first byte of the body of the chunk just read
  AVIStreamHeader StreamHeader = {};
};

}  // namespace brisquen
