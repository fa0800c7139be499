#pragma once
// The kinds of finding, a row each, in the order in which the checks run: the kind, its name,
// and the rule that finds it (a function of Checking&, in src/checks). A kind's name is a public
// interface: it never changes once released. The kinds the frame check makes when asked to
// (src/frames) have no rule here: reading the tree never decodes. But frame-format has one: a
// stream's type that the codes of its chunks contradict needs no decoding, so the reading finds
// that.
//
// The list is a macro of two parameters, RULE(Kind, "name", Function) and
// ASKED(Kind, "name"); Findings.h makes the enum of it, StructureChecks.cpp the rules table and
// CheckRules.h the rules' declarations.

// clang-format off
#define BRISQUEN_FINDING_KINDS(RULE, ASKED)                         \
  RULE(NotRiff,         "not-riff",         CheckNotRiff)           \
  RULE(NotAvi,          "not-avi",          CheckNotAvi)            \
  RULE(PastEndOfFile,   "past-end-of-file", CheckPastEndOfFile)     \
  RULE(PastParent,      "past-parent",      CheckPastParent)        \
  RULE(MissingPadByte,  "missing-pad-byte", CheckMissingPadByte)    \
  RULE(SkippedBytes,    "skipped-bytes",    CheckSkippedBytes)      \
  RULE(IndexEntry,      "index-entry",      CheckIndexEntries)      \
  RULE(OdmlIndexEntry,  "odml-index-entry", CheckOdmlIndexEntries)  \
  RULE(FrameCount,      "frame-count",      CheckFrameCount)        \
  RULE(StreamCount,     "stream-count",     CheckStreamCount)       \
  RULE(MissingIndex,    "missing-index",    CheckMissingIndex)      \
  RULE(ShortRecord,     "short-record",     CheckShortRecord)       \
  RULE(Unfinished,      "unfinished",       CheckUnfinished)        \
  RULE(JoinedFile,      "joined-file",      CheckJoinedFile)        \
  RULE(MissingMovi,     "missing-movi",     CheckMissingMovi)       \
  RULE(ListType,        "list-type",        CheckListTypes)         \
  RULE(BadSize,         "bad-size",         CheckBadSize)           \
  RULE(WriterHabit,     "writer-habit",     CheckWriterHabits)      \
  RULE(DeepNesting,     "deep-nesting",     CheckDeepNesting)       \
  ASKED(FrameDamaged,   "frame-damaged")                            \
  ASKED(KeyFrame,       "key-frame")                                \
  RULE(FrameFormat,     "frame-format",     CheckStreamTypes)       \
  ASKED(FrameUnchecked, "frame-unchecked")
// clang-format on
