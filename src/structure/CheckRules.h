#pragma once
// The rules behind StructureChecks.h, one function per kind of finding, and the words their
// messages share. Internal to src/structure.

#include <cstdint>
#include <string>

#include "structure/StructureChecks.h"

namespace brisquen {

// The layout of the chunks: LayoutRules.cpp.
void CheckNotRiff(Checking& checking);
void CheckNotAvi(Checking& checking);
void CheckPastEndOfFile(Checking& checking);
void CheckPastParent(Checking& checking);
void CheckMissingPadByte(Checking& checking);
void CheckSkippedBytes(Checking& checking);
void CheckShortRecord(Checking& checking);
// The index tables: IndexRules.cpp.
void CheckIndexEntries(Checking& checking);
void CheckOdmlIndexEntries(Checking& checking);
// The headers against the chunks: HeaderRules.cpp.
void CheckFrameCount(Checking& checking);
void CheckStreamCount(Checking& checking);
void CheckMissingIndex(Checking& checking);
// The depth of the tree: NestingRule.cpp.
void CheckDeepNesting(Checking& checking);

// "0x" and at least eight upper-case hexadecimal digits.
std::string HexOffset(uint64_t offset);
// A chunk as messages name it: "'00dc'", "LIST 'movi'", "RIFF 'AVI '".
std::string ChunkLabel(const ChunkNode& node);
// What the tree holds at an offset that something points at: "no chunk begins there" or
// "'00dc' of 496 bytes begins there".
std::string WhatBeginsAt(const ChunkTree& tree, uint64_t offset);

}  // namespace brisquen
