#pragma once
// Bytes where a frame's should be that its codec would never write: zeros, which a lost block
// of a disk or a recorder that never wrote its buffer leaves behind; text, a block of another
// file that a disk or a copy put there; a block of one other byte over and over, as an erased
// flash card reads (0xFF). Said of a frame that does not decode, as its likely cause.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "tree/DiskBlock.h"

namespace brisquen {

// A run of zeros at least this long ends a frame's bytes as damage does: the stuffing that
// some codecs end a frame with is a byte or two.
constexpr size_t kZeroTail = 16;

struct ForeignRun {
  enum class Kind : uint8_t { Zeros, Text, Filler };
  Kind kind;
  uint64_t begin;  // in the file
  uint64_t length;
  bool atEnd;                // it ends the frame's bytes
  unsigned char filler = 0;  // the byte of Kind::Filler
};

// The zeros that end a frame's bytes (`body` is where they begin in the file), or else the
// longest run inside them that holds an aligned block of kDiskBlock bytes.
std::optional<ForeignRun> FindZeroRun(std::span<const unsigned char> bytes, uint64_t body);
// The longest run of whole blocks of the disk's (kDiskBlock bytes aligned in the file) whose
// bytes read as text, printable ASCII or UTF-8 with line breaks, or are one byte other than
// zero over and over: a codec's compressed bytes are printable about one in three, and never
// the same for a block on end.
std::optional<ForeignRun> FindForeignBlocks(std::span<const unsigned char> bytes, uint64_t body);
// Zeros where there are, else text or a byte over and over.
std::optional<ForeignRun> FindForeignRun(std::span<const unsigned char> bytes, uint64_t body);

}  // namespace brisquen
