#pragma once
// Recordings as capture writers leave them on disk when they are killed while they record,
// built with the RIFF builder: each writer's own header, laid out as that writer lays it out
// (with smaller reserved JUNK), its sizes as it left them, and a few frames of a video stream
// (MJPEG) and a PCM sound stream. tests/make-writer-recordings.sh makes the real ones.

#include <cstdint>
#include <string>
#include <vector>

namespace recordings {

struct Recording {
  std::string bytes;
  // Where the whole data chunks lie, in file order: what a mended copy keeps.
  std::vector<uint64_t> wholeChunks;
  // Where each RIFF form begins: one unfinished finding each.
  std::vector<uint64_t> forms;
  // The data chunk cut short by the end of the file, or 0.
  uint64_t cutChunk = 0;
};

// ffmpeg into a file or a pipe: RIFF and movi of 0xFFFFFFFF, cut inside its last frame.
Recording Ffmpeg();
// OpenCV's MJPEG writer: RIFF and movi of 0, movi at 0x1000, killed while it wrote its last
// frame, whose size it fills in once the frame is written.
Recording OpenCv();
// GStreamer's avimux past 1 GiB: the first form still at the sizes of its header (RIFF up to
// movi's chunks, movi of 4) with ix00, ix01 and idx1 after its frames, then RIFF 'AVIX' of 12
// with LIST 'movi' of 0 and frames.
Recording GStreamer();
// MEncoder: RIFF ending after the first two chunks of movi, movi of 0xFFFFEFF8 at 0x1000.
Recording MEncoder();

}  // namespace recordings
