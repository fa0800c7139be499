// The rules that hold the headers to the chunks they describe: frame and stream counts, and
// the index that the main header promises.

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "checks/CheckRules.h"
#include "decoders/AviRecords.h"
#include "decoders/ChunkIds.h"
#include "decoders/TextBytes.h"
#include "tree/HdrlStreams.h"
#include "tree/WriterHabits.h"

namespace brisquen {

namespace {

constexpr uint16_t kMpegAudio = 0x50;
constexpr uint16_t kMpegLayer3 = 0x55;

struct Stream {
  uint32_t strh = kNoNode;
  bool video = false;
  std::optional<uint64_t> length;  // dwLength
  uint64_t sampleSize = 0;         // dwSampleSize
  bool mpegAudio = false;
};

// The main header, the stream lists beside it in hdrl, and the OpenDML header.
struct Headers {
  uint32_t avih = kNoNode;
  std::vector<DecodedField> avihFields;
  uint32_t streamLists = 0;
  std::vector<Stream> streams;
  uint32_t dmlh = kNoNode;
};

Headers FindHeaders(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  Headers headers;
  for (uint32_t i = 0; i < tree.Size() && (headers.avih == kNoNode || headers.dmlh == kNoNode);
       ++i) {
    if (tree[i].body == BodyKind::MainHeader && headers.avih == kNoNode) headers.avih = i;
    if (tree[i].body == BodyKind::OdmlHeader && headers.dmlh == kNoNode) headers.dmlh = i;
  }
  if (headers.avih == kNoNode) return headers;
  headers.avihFields = checking.bodies.Fields(tree[headers.avih]);
  const uint32_t hdrl = tree[headers.avih].parent;
  for (const HdrlStream& found : ReadHdrlStreams(tree, checking.bodies.File(), hdrl)) {
    // The counts are held to the stream lists as they are written; a damaged list is a finding
    // of its own.
    if (found.list != StreamList::Whole) continue;
    ++headers.streamLists;
    Stream stream;
    if (found.strh != kNoNode) {
      stream.strh = found.strh;
      stream.video = StreamFormatOf(found.type) == BodyKind::VideoFormat;
      stream.length =
          FieldValue(checking.bodies.Fields(tree[found.strh]), StreamHeaderField::dwLength);
      stream.sampleSize = found.sampleSize;
    }
    if (found.strf != kNoNode && tree[found.strf].body == BodyKind::AudioFormat) {
      const std::optional<uint64_t> tag =
          FieldValue(checking.bodies.Fields(tree[found.strf]), WaveFormatField::wFormatTag);
      stream.mpegAudio = tag && (*tag == kMpegAudio || *tag == kMpegLayer3);
    }
    headers.streams.push_back(stream);
  }
  return headers;
}

// The data chunks of each stream in the 'movi' lists (and the 'rec ' lists inside them): in
// the first RIFF form, and in all of them.
struct ChunkCounts {
  uint32_t forms = 0;
  std::vector<uint64_t> framesInFirstForm;
  std::vector<uint64_t> frames;
  std::vector<uint64_t> audioChunks;
  std::vector<uint64_t> audioBytes;
  std::vector<uint64_t> paletteChanges;
};

// A chunk whose id a flipped bit damaged counts as the chunk of its true id.
ChunkCounts CountChunks(Checking& checking, size_t streams) {
  const ChunkTree& tree = checking.tree;
  ChunkCounts counts;
  counts.framesInFirstForm.assign(streams, 0);
  counts.frames.assign(streams, 0);
  counts.audioChunks.assign(streams, 0);
  counts.audioBytes.assign(streams, 0);
  counts.paletteChanges.assign(streams, 0);
  constexpr uint32_t kOutside = UINT32_MAX;
  uint32_t moviDepth = kOutside;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    if (node.depth == 0 && node.id == kRiffId) {
      // The frames of a second file joined to the first are not the first file's.
      if (counts.forms > 0 && node.type != kAvixForm) break;
      ++counts.forms;
    }
    if (moviDepth != kOutside && node.depth <= moviDepth) moviDepth = kOutside;
    if (node.IsList()) {
      if (moviDepth == kOutside && IsMoviList(tree, i)) moviDepth = node.depth;
      continue;
    }
    if (moviDepth == kOutside) continue;
    uint32_t id = node.id;
    if (StreamOfDataChunk(id) >= 0 && !IdFitsAStream(checking, id)) {
      const std::vector<DamagedId>& damaged = DamagedIds(checking);
      const auto at = std::lower_bound(
          damaged.begin(), damaged.end(), i,
          [](const DamagedId& chunk, uint32_t index) { return chunk.node < index; });
      if (at != damaged.end() && at->node == i) id = at->id;
    }
    const int stream = StreamOfDataChunk(id);
    if (stream < 0 || static_cast<size_t>(stream) >= streams) continue;
    if (IsVideoFrameId(id)) {
      ++counts.frames[stream];
      if (counts.forms <= 1) ++counts.framesInFirstForm[stream];
    } else if (IsAudioDataId(id)) {
      ++counts.audioChunks[stream];
      counts.audioBytes[stream] += node.size;
    } else if (IdChar(node.id, 2) == 'p' && IdChar(node.id, 3) == 'c') {
      ++counts.paletteChanges[stream];
    }
  }
  return counts;
}

}  // namespace

void CheckFrameCount(Checking& checking) {
  // A file cut short or never finished has lost what its headers count, and damage inside
  // movi loses frames: the findings about those say it already.
  if (FileIsIncomplete(checking) || LayoutDamageIn(checking, kMoviType)) return;
  // Without a movi list (missing-movi) there are no frames to count.
  bool movi = false;
  for (uint32_t i = 0; i < checking.tree.Size() && !movi; ++i) movi = IsMoviList(checking.tree, i);
  if (!movi) return;
  const Headers headers = FindHeaders(checking);
  const ChunkTree& tree = checking.tree;
  const ChunkCounts counts = CountChunks(checking, headers.streams.size());
  // Sound of samples of one size: its length counts them, which players show as its duration.
  for (size_t s = 0; s < headers.streams.size(); ++s) {
    const Stream& stream = headers.streams[s];
    if (stream.video || stream.sampleSize == 0 || !stream.length) continue;
    const uint64_t samples =
        StreamLength(false, stream.sampleSize, counts.audioChunks[s], counts.audioBytes[s]);
    if (SoundLengthAccepted(*stream.length, samples, counts.audioChunks[s])) continue;
    checking.Found(FindingKind::FrameCount, Severity::Warning, tree[stream.strh].offset,
                   stream.strh, FieldPlace(StreamHeaderField::dwLength),
                   [&] {
                     return "strh of sound stream " + std::to_string(s) + " says dwLength " +
                            std::to_string(*stream.length) + ", but the file holds " +
                            CountedNoun(samples, "sample", "samples") + " of " +
                            CountedNoun(stream.sampleSize, "byte", "bytes") + " (dwSampleSize)";
                   },
                   {.expected = samples, .found = *stream.length});
  }
  const bool anyVideo = std::any_of(headers.streams.begin(), headers.streams.end(),
                                    [](const Stream& stream) { return stream.video; });
  // Without a video stream there are no frames to count; writers fill the totals as they see fit.
  if (!anyVideo) return;
  uint64_t firstForm = 0, all = 0, mpegAudio = 0;
  for (size_t s = 0; s < headers.streams.size(); ++s) {
    if (headers.streams[s].video) {
      firstForm = std::max(firstForm, counts.framesInFirstForm[s]);
      all = std::max(all, counts.frames[s]);
    } else if (headers.streams[s].mpegAudio) {
      mpegAudio += counts.audioChunks[s];
    }
  }
  const bool openDml = headers.dmlh != kNoNode || counts.forms > 1;
  const std::string forms =
      counts.forms == 1 ? "the one RIFF form of the file holds "
                        : "the " + std::to_string(counts.forms) + " RIFF forms of the file hold ";

  if (const std::optional<uint64_t> total =
          FieldValue(headers.avihFields, MainHeaderField::dwTotalFrames)) {
    if (!MainHeaderTotalAccepted(*total, firstForm, all, openDml)) {
      checking.Found(FindingKind::FrameCount, Severity::Warning, tree[headers.avih].offset,
                     headers.avih, FieldPlace(MainHeaderField::dwTotalFrames),
                     [&] {
                       return "avih says dwTotalFrames " + std::to_string(*total) + ", but " +
                              (openDml ? "the first RIFF form holds " : "'movi' holds ") +
                              CountedNoun(firstForm, "video frame", "video frames");
                     },
                     {.expected = firstForm, .found = *total});
    }
  }
  if (headers.dmlh != kNoNode) {
    const std::optional<uint64_t> total =
        FieldValue(checking.bodies.Fields(tree[headers.dmlh]), OdmlHeaderField::dwTotalFrames);
    if (total && !OdmlTotalAccepted(*total, all, mpegAudio)) {
      checking.Found(FindingKind::FrameCount, Severity::Warning, tree[headers.dmlh].offset,
                     headers.dmlh, FieldPlace(OdmlHeaderField::dwTotalFrames),
                     [&] {
                       return "dmlh says dwTotalFrames " + std::to_string(*total) + ", but " +
                              forms + CountedNoun(all, "video frame", "video frames");
                     },
                     {.expected = all, .found = *total});
    }
  }
  for (size_t s = 0; s < headers.streams.size(); ++s) {
    const Stream& stream = headers.streams[s];
    if (!stream.video || !stream.length || *stream.length == counts.frames[s]) continue;
    checking.Found(FindingKind::FrameCount, Severity::Warning, tree[stream.strh].offset,
                   stream.strh, FieldPlace(StreamHeaderField::dwLength),
                   [&] {
                     return "strh of video stream " + std::to_string(s) + " says dwLength " +
                            std::to_string(*stream.length) + ", but the file holds " +
                            CountedNoun(counts.frames[s], "frame", "frames") + " of that stream";
                   },
                   {.expected = counts.frames[s], .found = *stream.length});
  }
}

namespace {

// Data chunks of movi whose id names a stream that neither avih nor hdrl counts, one bit from
// an id of a stream of the file: a bit of the id flipped. Where an index names the chunk, its
// rule says so with the true id; a stream's chunks by the hundred are a stream lost, not this.
void CheckStreamsOfChunks(Checking& checking, uint64_t counted) {
  const ChunkTree& tree = checking.tree;
  std::vector<uint32_t> strays;
  std::unordered_map<uint32_t, uint32_t> ofId;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    const int stream = StreamOfDataChunk(node.id);
    if (node.IsList() || stream < 0 || static_cast<uint64_t>(stream) < counted ||
        IsStandardIndexId(node.id) || node.parent == kNoNode ||
        !(IsMoviList(tree, node.parent) || IsListOfType(tree, node.parent, kRecType)))
      continue;
    strays.push_back(i);
    ++ofId[node.id];
  }
  if (strays.empty()) return;
  const std::vector<DamagedId>& named = DamagedIds(checking);
  for (const uint32_t i : strays) {
    const ChunkNode& node = tree[i];
    const auto known =
        std::lower_bound(named.begin(), named.end(), i,
                         [](const DamagedId& chunk, uint32_t index) { return chunk.node < index; });
    if (ofId[node.id] > 1 || (known != named.end() && known->node == i)) continue;
    uint32_t near = 0;
    for (int bit = 0; bit < 32 && near == 0; ++bit)
      if (IdFitsAStream(checking, node.id ^ (1u << bit))) near = node.id ^ (1u << bit);
    if (near == 0) continue;
    checking.Found(
        FindingKind::StreamCount, Severity::Error, node.offset, i, IdPlace(node.offset), [&] {
          return ChunkLabel(node) + " of " + CountedNoun(node.size, "byte", "bytes") +
                 " names stream " + std::to_string(StreamOfDataChunk(node.id)) +
                 ", which neither avih nor hdrl counts, and is one bit from " + IdLabel(near) +
                 ", an id of a stream of the file: a bit of its id "
                 "is damaged";
        });
  }
}

}  // namespace

void CheckStreamCount(Checking& checking) {
  const Headers headers = FindHeaders(checking);
  if (headers.avih == kNoNode) return;
  const std::optional<uint64_t> avihStreams =
      FieldValue(headers.avihFields, MainHeaderField::dwStreams);
  CheckStreamsOfChunks(checking, std::max<uint64_t>(headers.streamLists, avihStreams.value_or(0)));
  const uint32_t hdrl = checking.tree[headers.avih].parent;
  if (hdrl != kNoNode && checking.tree[hdrl].End() > checking.fileSize) return;
  if (LayoutDamageIn(checking, kHdrlType)) return;
  const std::optional<uint64_t> streams =
      FieldValue(headers.avihFields, MainHeaderField::dwStreams);
  if (!streams || *streams == headers.streamLists) return;
  checking.Found(FindingKind::StreamCount, Severity::Warning, checking.tree[headers.avih].offset,
                 headers.avih, FieldPlace(MainHeaderField::dwStreams),
                 [&] {
                   return "avih says dwStreams " + std::to_string(static_cast<int32_t>(*streams)) +
                          ", but hdrl holds " +
                          CountedNoun(headers.streamLists, "stream list", "stream lists") +
                          " (strl)";
                 },
                 {.expected = headers.streamLists, .found = *streams});
}

void CheckStreamTypes(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  const uint32_t hdrl = FirstHdrl(tree);
  if (hdrl == kNoNode) return;
  // Numbered as the data chunks number them: every stream hdrl describes, its list whole or not.
  const std::vector<HdrlStream> streams = ReadHdrlStreams(tree, checking.bodies.File(), hdrl);
  const ChunkCounts counts = CountChunks(checking, streams.size());
  for (size_t s = 0; s < streams.size(); ++s) {
    const HdrlStream& stream = streams[s];
    if (stream.strh == kNoNode) continue;
    const BodyKind format = StreamFormatOf(stream.type);
    uint64_t others = 0;
    std::string what;
    if (format == BodyKind::VideoFormat && counts.audioChunks[s] > 0) {
      others = counts.audioChunks[s];
      what = "sound (wb)";
    } else if (format == BodyKind::AudioFormat && counts.frames[s] + counts.paletteChanges[s] > 0) {
      others = counts.frames[s] + counts.paletteChanges[s];
      what = "video (dc, db, pc)";
    } else {
      continue;
    }
    // A strh inside a list renamed JUNK is no record of the JUNK's: its type's bytes are marked.
    const uint64_t type = stream.strhNode.BodyStart();
    checking.Found(FindingKind::FrameFormat, Severity::Error, stream.strhNode.offset, stream.strh,
                   stream.list == StreamList::Renamed ? BytesPlace(type, type + 4)
                                                      : FieldPlace(StreamHeaderField::fccType),
                   [&] {
                     return "strh of stream " + std::to_string(s) + " says fccType '" +
                            IdAsUtf8(stream.type) + "', but " +
                            CountedNoun(others, "chunk", "chunks") + " of the stream " +
                            (others == 1 ? "is " : "are ") + what + ": no header describes " +
                            (others == 1 ? "it" : "them");
                   },
                   {.found = others});
  }
}

void CheckMissingIndex(Checking& checking) {
  // An index lost with the bytes that form no chunk in the form is that finding's.
  if (FileIsIncomplete(checking) || LayoutDamageIn(checking, kAviForm)) return;
  const ChunkTree& tree = checking.tree;
  uint32_t avih = kNoNode;
  bool hasIndex = false;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (tree[i].body == BodyKind::MainHeader && avih == kNoNode) avih = i;
    if (tree[i].id == kIdx1Id || tree[i].id == kIndxId) hasIndex = true;
  }
  if (avih == kNoNode || hasIndex) return;
  const std::optional<uint64_t> flags =
      FieldValue(checking.bodies.Fields(tree[avih]), MainHeaderField::dwFlags);
  if (!flags || (*flags & kHasIndexFlag) == 0) return;
  checking.Found(
      FindingKind::MissingIndex, Severity::Warning, tree[avih].offset, avih,
      FieldPlace(MainHeaderField::dwFlags), [] {
        return std::string("avih sets AVIF_HASINDEX, but the file has neither idx1 nor indx");
      });
}

}  // namespace brisquen
