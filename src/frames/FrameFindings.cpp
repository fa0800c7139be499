/*
 * Turns the answers gathered for one stream into findings, in three passes that do not depend on
 * each other: damaged frames, key-frame flags, and the formats in the headers. Each pass reads a
 * StreamCheck, which mostly refers to data owned elsewhere, and writes only to the Checking it is
 * given. The facts and the frame list run in parallel, so one index names the same frame in both.
 * Neighbouring damaged frames are joined into one finding when SameCause links them, and SayDamage
 * words the result.
 */
#include "frames/FrameFindings.h"

#include <algorithm>
#include <cstdlib>

#include "checks/CheckRules.h"
#include "decoders/ChunkIds.h"
#include "decoders/TextBytes.h"
#include "frames/StreamCodec.h"
#include "platform/Format.h"

namespace brisquen {

namespace {

std::string StreamName(const StreamCheck& stream) {
  return "stream " + std::to_string(stream.format.number);
}

double TimeOf(const StreamCheck& stream, size_t frame) {
  return StreamTime(stream.format, frame, stream.frames.frames[frame].bytesBefore);
}

const ChunkNode& NodeOf(const Checking& checking, const StreamCheck& stream, size_t frame) {
  return checking.tree[stream.frames.frames[frame].node];
}

// What lies in a frame in place of its bytes, as the finding names it: "zeros", "text",
// "all 0xFF".
std::string ForeignWhat(const ForeignRun& run) {
  switch (run.kind) {
    case ForeignRun::Kind::Zeros:
      return "zeros";
    case ForeignRun::Kind::Text:
      return "text";
    case ForeignRun::Kind::Filler:
      break;
  }
  std::string text = "all 0x";
  AppendHex(text, run.filler, 2);
  return text;
}

// The frame must have a foreign run, as it is dereferenced unchecked; SayDamage tests for one
// first.
std::string ForeignText(const Checking& checking, const StreamCheck& stream, size_t frame) {
  const ForeignRun& run = *stream.facts[frame].foreign;
  const std::string chunk = ChunkLabel(NodeOf(checking, stream, frame)) + " at " +
                            HexOffset(stream.frames.frames[frame].offset);
  const std::string what = ForeignWhat(run);
  const std::string whose =
      run.kind == ForeignRun::Kind::Text ? ": another file's bytes, not the codec's" : "";
  // A run that reaches the end of the chunk is told by its length alone; one that stops earlier
  // also needs the offset where it begins.
  if (run.atEnd)
    return "the last " + CountedNoun(run.length, "byte", "bytes") + " of " + chunk + " are " +
           what + whose;
  return CountedNoun(run.length, "byte", "bytes") + " of " + chunk + " are " + what + ", from " +
         HexOffset(run.begin) + " on" + whose;
}

// ", and the zeros run on to the end of frame 7".
std::string RunsOnText(const ForeignRun& run, size_t last) {
  std::string text;
  switch (run.kind) {
    case ForeignRun::Kind::Zeros:
      text = ", and the zeros run";
      break;
    case ForeignRun::Kind::Text:
      text = ", and the text runs";
      break;
    case ForeignRun::Kind::Filler:
      text = ", and the bytes that are " + ForeignWhat(run) + " run";
      break;
  }
  return text + " on to the end of frame " + std::to_string(last);
}

// Gives an empty text for no words, so callers can append it unconditionally. Two words come out
// as ; the decoder says "a", "b", where the separator closes one quotation and opens the next.
std::string WordsText(const std::vector<std::string>& words) {
  if (words.empty()) return "";
  std::string text = "; the decoder says \"";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += "\", \"";
    AppendVisible(text, TextAsUtf8(words[i]));
  }
  return text + "\"";
}

// Two damaged frames share a cause when zeros, text or a byte over and over run from the one
// into the other, or the decoder says the same of both.
bool SameCause(const StreamCheck& stream, size_t a, size_t b) {
  // The order matters: `a` is the frame just before `b`.
  const std::optional<ForeignRun>& first = stream.facts[a].foreign;
  const std::optional<ForeignRun>& second = stream.facts[b].foreign;
  // The run has to go on unbroken across the chunk header between the frames. If b's chunk starts
  // at 4096, its 8 header bytes end at 4104, and b's run must begin exactly there.
  if (first && second)
    return first->kind == second->kind && first->filler == second->filler && first->atEnd &&
           second->begin == stream.frames.frames[b].offset + kChunkHeaderSize;
  // Frames without words are not joined, since silence on both sides shows no common cause. A
  // frame with a foreign run never joins one without.
  return !first && !second && !stream.facts[a].answer.words.empty() &&
         stream.facts[a].answer.words == stream.facts[b].answer.words;
}

// An unchecked frame is never damaged, whatever its other fields hold. A frame of partial blocks
// is, even if no decoder complained.
bool Damaged(const FrameFacts& facts) {
  return facts.checked && (facts.answer.Damaged() || !facts.wholeBlocks);
}

void SayDamage(Checking& checking, const StreamCheck& stream, size_t first, size_t last) {
  // The first frame speaks for the whole run: its foreign bytes and its words are the ones quoted.
  const FrameFacts& facts = stream.facts[first];
  // One finding stands for the run and is placed at its first frame. For frames 3 to 7 the entry
  // is 3 and the number found is 7 - 3 + 1 = 5.
  checking.Found(FindingKind::FrameDamaged, Severity::Error, stream.frames.frames[first].offset,
                 stream.frames.frames[first].node, HeaderPlace(stream.frames.frames[first].offset),
                 [&] {
                   std::string text;
                   if (first == last)
                     text = FrameLabel(stream, first) + (facts.answer.refused || !facts.wholeBlocks
                                                             ? " does not decode"
                                                             : " decodes with errors");
                   else
                     text = "frames " + std::to_string(first) + " to " + std::to_string(last) +
                            " of " + StreamName(stream) + " (" + TimeText(TimeOf(stream, first)) +
                            " to " + TimeText(TimeOf(stream, last)) + ") do not decode";
                   // The block size explains the damage by itself, so this returns before foreign
                   // bytes or words are added.
                   if (!facts.wholeBlocks)
                     return text + ": " + ChunkLabel(NodeOf(checking, stream, first)) + " holds " +
                            CountedNoun(stream.frames.frames[first].size, "byte", "bytes") +
                            ", not whole blocks of " + std::to_string(stream.format.blockAlign) +
                            " (nBlockAlign)";
                   if (facts.foreign) {
                     text += ": " + ForeignText(checking, stream, first);
                     if (last != first) text += RunsOnText(*facts.foreign, last);
                   }
                   return text + WordsText(facts.answer.words);
                 },
                 {.entry = first, .found = last - first + 1});
}

}  // namespace

std::string FrameLabel(const StreamCheck& stream, size_t frame) {
  return "frame " + std::to_string(frame) + " of " + StreamName(stream) + " (at " +
         TimeText(TimeOf(stream, frame)) + ")";
}

void FindDamagedFrames(Checking& checking, const StreamCheck& stream) {
  const size_t count = stream.facts.size();
  for (size_t i = 0; i < count; ++i) {
    if (!Damaged(stream.facts[i])) continue;
    size_t last = i;
    // Each frame is compared with its neighbour and not with the first of the run, so a stretch of
    // zeros can be followed through many chunks. If 2 matches 3 and 3 matches 4 but 5 differs, the
    // run is 2 to 4.
    while (last + 1 < count && Damaged(stream.facts[last + 1]) && SameCause(stream, last, last + 1))
      ++last;
    SayDamage(checking, stream, i, last);
    // The loop's own increment then goes on with the frame after the run.
    i = last;
  }
}

void FindKeyFrameFlags(Checking& checking, const StreamCheck& stream) {
  // Sound has no key-frame word to compare, and without an index there are no flags.
  if (!stream.format.video || !stream.frames.indexed) return;
  const StreamFormat& format = stream.format;
  // With no flag at all, one finding for the stream replaces a warning for every key frame, and
  // the comparison below is not reached.
  if (!stream.frames.anyKeyFlag) {
    // Of an idx1 that flags no frame the structure reading has said so already.
    const auto byIdx1 = [&](const FrameChunk& frame) {
      return frame.index != kNoNode && checking.tree[frame.index].id == kIdx1Id;
    };
    if (std::any_of(stream.frames.frames.begin(), stream.frames.frames.end(), byIdx1)) return;
    const uint32_t node = format.strh;
    // A stream without strh gives the finding no place to point to.
    if (node == kNoNode) return;
    checking.Found(FindingKind::KeyFrame, Severity::Error, checking.tree[node].offset, node,
                   HeaderPlace(checking.tree[node].offset), [&] {
                     return "the index flags no frame of " + StreamName(stream) +
                            " a key frame: a player cannot seek in it";
                   });
    return;
  }
  for (size_t i = 0; i < stream.facts.size(); ++i) {
    const FrameChunk& frame = stream.frames.frames[i];
    const FrameFacts& facts = stream.facts[i];
    // Passed over are frames that no index names, frames whose picture told nothing, and damaged
    // ones, whose key-frame word cannot be relied on.
    if (frame.index == kNoNode || !facts.answer.key || facts.answer.Damaged()) continue;
    if (frame.indexKey == *facts.answer.key) continue;
    const std::string index = IdLabel(checking.tree[frame.index].id);
    // A false flag is an error because a seek lands on a picture that cannot be built. A missing
    // flag is only a warning: the seek still works, but starts from an earlier frame.
    if (frame.indexKey)
      checking.Found(FindingKind::KeyFrame, Severity::Error, frame.entry, frame.node,
                     HeaderPlace(frame.entry), [&] {
                       return FrameLabel(stream, i) + " is flagged a key frame by " + index +
                              ", but the codec says it needs the frames before it: seeking there "
                              "shows garbage";
                     });
    else
      checking.Found(FindingKind::KeyFrame, Severity::Warning, frame.entry, frame.node,
                     HeaderPlace(frame.entry), [&] {
                       return FrameLabel(stream, i) + " is a key frame that " + index +
                              " does not flag: seeking to it decodes from an earlier one";
                     });
  }
}

void FindFormatFaults(Checking& checking, const StreamCheck& stream) {
  const StreamFormat& format = stream.format;
  const DecodedForm& form = stream.form;
  // Only frames that came out of the decoder can contradict the header, and the finding needs a
  // strf to point to.
  if (form.any && format.strf != kNoNode) {
    const uint32_t strf = format.strf;
    const uint64_t at = checking.tree[strf].offset;
    // The sign only tells the order of the rows, so -480 in strf agrees with pictures 480 high.
    const int64_t height = std::llabs(format.height);
    if (format.video && (form.width != format.width || form.height != height))
      checking.Found(FindingKind::FrameFormat, Severity::Error, at, strf,
                     FieldPlace(BitmapInfoField::biWidth), [&] {
                       return "strf of " + StreamName(stream) + " gives " +
                              std::to_string(format.width) + "x" + std::to_string(height) +
                              ", but its frames decode to " + std::to_string(form.width) + "x" +
                              std::to_string(form.height);
                     });
    if (format.audio && (uint32_t(form.sampleRate) != format.samplesPerSec ||
                         uint32_t(form.channels) != format.channels))
      checking.Found(FindingKind::FrameFormat, Severity::Error, at, strf,
                     FieldPlace(WaveFormatField::nChannels), [&] {
                       return "strf of " + StreamName(stream) + " gives " +
                              CountedNoun(format.channels, "channel", "channels") + " at " +
                              std::to_string(format.samplesPerSec) +
                              " samples a second, but its frames decode to " +
                              CountedNoun(static_cast<uint64_t>(form.channels), "channel",
                                          "channels") +
                              " at " + std::to_string(form.sampleRate);
                     });
  }
  // The handler names a codec of its own that the frames are not in.
  const int named = format.video ? CodecOfVideoCode(format.handler) : 0;
  // Codec ids are compared and not the codes, so a handler and a biCompression that differ but
  // name one codec, as XVID and DIVX do, raise nothing. A decoded frame is required first, since
  // the text says what the frames decode as.
  if (named != 0 && named != stream.codec && form.any && format.strh != kNoNode)
    checking.Found(FindingKind::FrameFormat, Severity::Warning, checking.tree[format.strh].offset,
                   format.strh, FieldPlace(StreamHeaderField::fccHandler), [&] {
                     return "strh of " + StreamName(stream) + " names the handler " +
                            IdLabel(format.handler) + " (" + CodecName(named) +
                            "), but its frames decode as " + CodecName(stream.codec) +
                            ", which strf's " + IdLabel(format.compression) + " names";
                   });
}

}  // namespace brisquen
