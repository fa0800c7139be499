#pragma once
// The tree reader: walks a file's chunks from offset 0 to its end and appends each to a tree.
// ReadStructure (StructureReading.h) is its public face; the reader itself is here for tests.
//
// Where a chunk header is expected but the bytes form no plausible chunk, it looks for the
// next place where one plausibly begins and goes on there; the bytes in between stay out of
// the tree, and the checks report them. It ends at the end of the file, when a read fails, or
// when asked to stop.

#include <chrono>
#include <cstdint>
#include <vector>

#include "tree/ChunkTree.h"
#include "tree/ReadOptions.h"
#include "tree/SizedFile.h"

namespace brisquen {

class StructureReader {
 public:
  StructureReader(SizedFile& file, ChunkTree& tree, const ReadOptions& options);

  // Finished, Stopped or ReadFailed.
  ReadEnd Read();
  // Where the failing read was, for ReadFailed.
  uint64_t FailedAt() const { return failedAt_; }

 private:
  struct Header {
    uint32_t id = 0;
    uint32_t size = 0;
  };
  // A list being read, or the file itself at the bottom of the stack.
  struct OpenList {
    uint32_t node;            // kNoNode for the file
    uint64_t end;             // where its body ends as its size says (may lie past the file's end)
    uint32_t streamType = 0;  // fccType of the last stream header it holds
    bool unfilled = false;    // its size was never filled in: `end` is its holder's
    bool grown = false;       // it holds bytes inserted: `end` lies past its size by as many
  };

  bool Stopped() const;
  bool ReadHeader(uint64_t at, Header& header);
  // A header that can be taken as it stands inside `holder`.
  bool Plausible(uint64_t at, const Header& header, const OpenList& holder);
  bool IdAt(uint64_t at, uint32_t& id);
  // A RIFF form or a movi list whose size a recording writer left as it first wrote it, as
  // the recording rows of WriterHabits.h show: it holds what its holder holds after it.
  bool Unfilled(uint64_t at, const Header& header, const OpenList& holder);
  bool InsideUnfinishedForm() const;
  // The first bytes of a list that may hold a writer's own data (WriterHabits.h).
  bool PrivateBytes(uint64_t at, const OpenList& holder) const;
  // An id that is not printable, whose size ends where the list ends or the next chunk begins.
  bool UnprintableIdFits(uint64_t at, const Header& header, const OpenList& holder);
  // True when a chunk may begin at `end` (or one byte on, after a pad byte), or the file ends:
  // in movi, a chunk of an id that movi holds.
  bool ChunkFollows(uint64_t end, bool odd, bool inMovi);
  bool InMovi(const OpenList& holder) const;
  // The id that may begin at `at`, read from the block a search holds where it can.
  bool FollowingIdAt(uint64_t at, uint32_t& id);
  // Where to read on after a chunk of odd size ending at `end`: after its pad byte, or at
  // once when the next chunk follows without one.
  uint64_t AfterPadByte(uint64_t end, const OpenList& holder, uint64_t limit);
  // The next place at or after `from` where a chunk plausibly begins inside `holder`; `limit`
  // when there is none.
  uint64_t Resync(uint64_t from, const OpenList& holder, uint64_t limit);
  bool ResyncCandidate(uint64_t at, const unsigned char* bytes, const OpenList& holder);
  // Takes the chunk at `at` into the tree and moves past its header (a list) or its body.
  void Accept(uint64_t at, const Header& header);
  // Takes a chunk whose id is plausible but whose size passes its list, marked as such, and
  // goes on at the next plausible chunk inside the list.
  void AcceptBadSize(uint64_t at, const Header& header, uint64_t limit);
  // Where a chunk begins inside the last bytes of the chunk just read, whose size then ends
  // inside that chunk's header; 0 for none.
  uint64_t ChunkInLastOnesEnd(const OpenList& holder);
  // Where a second AVI file begins inside the body of the chunk just read, or 0: a file cut
  // inside a frame and joined to another, whose frame's size runs into the other's headers.
  uint64_t FormInLastOnesBody(const OpenList& holder);
  // The chunk just read is a frame whose writer, killed while it wrote the body, had left its
  // size at 0 to be filled in after it: in a movi never finished, the bytes from its end
  // (`stretch`) to the end of the file form no chunk.
  bool LastOneBeingWritten(uint64_t stretch, uint64_t found, const OpenList& holder) const;
  // Where a chunk begins inside the body of the chunk just read, which ended at `stretch`
  // where bytes that form no chunk begin, such that it ends at `found`, the next chunk: bytes
  // lost inside the chunk just read moved it there. 0 for none.
  uint64_t ChunkInLastOnesBody(uint64_t stretch, uint64_t found, const OpenList& holder);
  // Whether the chunks from `from` on follow one another up to `to` exactly: in movi, each of
  // an id that movi holds; elsewhere of a printable id.
  bool ChunksReach(uint64_t from, uint64_t to, bool inMovi);
  // Where the chunks of the holder of the movi being read go on, when bytes were inserted inside
  // its last chunk: the reading is at the movi's end, the bytes there form no chunk, and the
  // holder's chunks from the place returned run on past its end by as many bytes as lie
  // between. 0 for none.
  uint64_t InsertedAtListEnd();
  // Where the chunks begin again after bytes inserted into the movi being read: the stretch
  // from `stretch` on forms no chunk, and the chunks after it run on past the list's end by as
  // many bytes as it holds, and end there. `found` is where the search inside the list (up to
  // `limit`) found a chunk. 0 for none.
  uint64_t InsertedStretchEnd(uint64_t stretch, uint64_t found, uint64_t limit);
  // The first place after `stretch` where chunks begin that reach exactly as far past `end`
  // as the place lies past `stretch` (ChunksReach): the chunks after bytes inserted at
  // `stretch`, which made a list ending at `end` fall short. 0 for none.
  uint64_t ChunksAfterInserted(uint64_t stretch, uint64_t end, bool inMovi);
  // The lists being read, each of which holds bytes inserted, end `by` bytes after their
  // sizes say; they are marked as of bad size.
  void GrowOpenLists(uint64_t by);
  // A LIST 'movi' met inside a list of the form's headers, whose size is then damaged.
  bool MoviInsideHeaderList(uint64_t at, const Header& header);
  // Where the chunks begin that lie inside the chunk just read, which runs past the end of the
  // file, chained one to the next up to the end: 0 for none.
  uint64_t ChunksToTheEnd();
  // The first of the chunks that lie inside the chunk just read, chained one to the next up
  // to the one at `found`.
  uint64_t FirstMovedChunk(uint64_t stretch, uint64_t found);
  BodyKind BodyOf(uint64_t at, const Header& header, OpenList& holder);
  // Closes the innermost list: the reading goes on after it, or after a chunk inside it that
  // reached further.
  void CloseList();

  void Covered(uint64_t position);
  void Report(bool now);

  SizedFile& file_;
  ChunkTree& tree_;
  ReadOptions options_;
  std::vector<OpenList> open_;
  std::vector<unsigned char> block_;
  // What is left of the steps (places tried, headers read) that the searches for the chunks
  // after inserted bytes may take in one reading: a hostile file can end a list in movi at
  // every chunk, and each search may try every place of a MiB.
  uint64_t insertedSearchSteps_ = uint64_t{8} << 20;
  // The bytes of the file in block_ while a search runs through them.
  uint64_t blockStart_ = 0;
  size_t blockLength_ = 0;
  uint64_t position_ = 0;    // where the next header is sought
  bool padPending_ = false;  // the chunk before `position_` had an odd size
  uint64_t covered_ = 0;
  uint64_t failedAt_ = 0;
  uint32_t streamLists_ = 0;  // the strl lists read so far: the streams the headers declare
  uint32_t reported_ = 0;     // nodes the listener has been told about
  unsigned stepsSinceClock_ = 0;
  std::chrono::steady_clock::time_point lastReport_;
};

}  // namespace brisquen
