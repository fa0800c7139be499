#pragma once
// What a mended copy of one RIFF 'AVI ' form holds, as its plan says it (MendPlan.h makes a
// plan, MendWriter.h writes one): the header chunks kept (with the fields whose counts are made
// true), the whole data chunks of 'movi' kept byte for byte in file order with their key-frame
// flags, and what was left out and why, in the form of findings.
// Memory: a plan holds four bytes and a bit per kept chunk beside the reading's tree.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "decoders/RecordField.h"
#include "tree/ChunkNode.h"

namespace brisquen {

// What the mending did at a place of the input, as "OFFSET action: message" says it.
enum class MendActionKind : uint8_t {
  Dropped,    // a chunk is not copied
  LeftOut,    // bytes that form no chunk are not copied
  Corrected,  // a count of a header is made true
  Rebuilt,    // an index is written anew
  Replaced,   // a header chunk is written as JUNK of the same size
  Guessed,    // what is written is a guess, said as such
};

struct MendAction {
  uint64_t offset;  // in the input
  MendActionKind kind;
  std::string message;
};

// A field of a header record written with a new value: the record's layout names the field.
struct FieldPatch {
  uint32_t node;
  const RecordField* field;
  uint64_t value;
  uint32_t at = 0;  // where the record lies in the node's body: a JUNK may hold a stream list
};

// A stream list the input lost, written again: the `count` chunks of hdrl from `first` on,
// whose list header was zeroed, in a LIST 'strl'; or, with a count of 0, `first`, a JUNK whose
// body is the list, written as LIST.
struct RestoredList {
  uint32_t first;
  uint32_t count;
};

// Where the super index of a stream goes in an OpenDML copy: in place of its old indx or of
// the JUNK its writer reserved for one, or as a new chunk after `after` (its strf).
struct SuperIndexRoom {
  uint32_t node = kNoNode;
  uint32_t after = kNoNode;
  uint32_t sampleSize = 0;  // the stream's dwSampleSize: its entries' durations count samples
};

// A header chunk written with another size: a JUNK that passes its list cut to fit it, or a
// record of a size that cannot be right written at its full size from the `kept` bytes of its
// body that the input holds, the rest zero.
struct ResizedChunk {
  uint32_t node;
  uint32_t size;
  uint32_t kept;
};

// A JUNK chunk written before the kept chunk `before` (its place in `kept`), `size` bytes with
// its header, so that the chunks from there on lie where they lie in the input modulo the
// block of the file system: their blocks can then be the input's, shared rather than copied.
struct BlockFiller {
  uint32_t before;
  uint32_t size;
};

// One stream's chunks in one form of the copy, and their standard index.
struct CopyStreamPart {
  uint64_t count = 0;
  uint64_t bytes = 0;
  uint32_t chunkId = 0;
  uint64_t indexAt = 0;  // where its standard index chunk begins in the copy
};

struct CopyForm {
  uint32_t first = 0, end = 0;  // its chunks in the plan's `kept`
  uint64_t body = 0;            // its size field
  uint64_t movi = 0;            // where its LIST 'movi' begins in the copy
  uint64_t moviBody = 0;
  uint64_t idx1Entries = 0;
  std::vector<CopyStreamPart> streams;  // one a stream, in an OpenDML copy
};

// Where everything of the copy lies, worked out before a byte is written: the super indexes in
// the first form's headers point at the standard indexes of every form.
struct CopyLayout {
  // More than one form, or headers with super indexes: a standard index per form and stream.
  bool openDml = false;
  // The body each stream's super index needs (at least what its room in the input holds).
  std::vector<uint64_t> superIndexNeeds;
  std::vector<CopyForm> forms = {CopyForm{}};
  std::vector<BlockFiller> fillers;  // in the order of `kept`
  uint64_t filled = 0;               // the bytes the fillers take
  uint64_t size = 0;                 // of the whole copy
};

struct MendPlan {
  enum class Verdict { Mend, CannotMend };
  Verdict verdict = Verdict::CannotMend;
  std::string whyNot;  // for CannotMend: what is lost, in plain words

  uint32_t form = kNoNode;  // the RIFF 'AVI ' form mended
  uint32_t movi = kNoNode;
  std::vector<uint32_t> extensions;  // the RIFF 'AVIX' forms that follow it
  // The chunks of the form written in order, 'movi' among them (the new idx1 follows it); a
  // list is written with every chunk it holds.
  std::vector<uint32_t> formChunks;
  // The whole chunks of 'movi' (and of the 'rec ' lists in it) kept, in file order.
  std::vector<uint32_t> kept;
  std::vector<bool> keyFrame;  // beside `kept`
  // The copy's forms, each from a place in `kept` on: more than one form makes an OpenDML
  // copy, with a standard index per form and stream and a super index per stream.
  CopyLayout layout;
  std::vector<SuperIndexRoom> superIndexes;  // one a stream
  std::vector<FieldPatch> patches;
  std::vector<uint32_t> blanked;  // written as JUNK of the same size: an old OpenDML index
  std::vector<RestoredList> restoredLists;
  // Header chunks whose size cannot be right: resized, or else left out. Each in the order of
  // the tree, as are the restored lists.
  std::vector<ResizedChunk> resized;
  // Data chunks kept with the size the old index gives them, their own size damaged: each
  // written with that size in its header.
  std::vector<ResizedChunk> resizedData;
  std::vector<uint32_t> omitted;

  std::vector<MendAction> actions;
  uint64_t dataChunksKept = 0;  // the data chunks of streams among `kept`
  uint64_t chunksDropped = 0;
  uint64_t bytesLeftOut = 0;
  bool keyFramesGuessed = false;
};

// The size a kept chunk has in the copy: its own, or the one the old index gave it.
// The chunks are resized in the order of the tree, so a search finds one.
inline uint32_t KeptSize(const MendPlan& plan, const ChunkNode& node, uint32_t index) {
  const auto at = std::lower_bound(
      plan.resizedData.begin(), plan.resizedData.end(), index,
      [](const ResizedChunk& resized, uint32_t node) { return resized.node < node; });
  return at != plan.resizedData.end() && at->node == index ? at->size : node.size;
}

}  // namespace brisquen
