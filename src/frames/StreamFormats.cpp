/*
 * Reads the stream lists of the first hdrl into one StreamFormat a stream, and turns a frame's
 * place into seconds and seconds into text. ReadStreamFormats takes type and timing from strh,
 * then ReadFormat fills either the video or the audio fields from strf, and ReadExtra fetches the
 * codec bytes behind the record. A field that cannot be decoded becomes 0 rather than a failure,
 * and StreamTime allows for that in the rate.
 */
#include "frames/StreamFormats.h"

#include <cmath>
#include <cstdio>

#include "decoders/AviRecords.h"
#include "decoders/ChunkCatalogue.h"
#include "decoders/ChunkIds.h"
#include "tree/HdrlStreams.h"

namespace brisquen {

namespace {

// The most codec bytes a strf is read for: no codec's configuration comes near it.
constexpr size_t kMaxExtra = 1024 * 1024;

// A field that is absent and one stored as 0 look the same to the caller.
template <FieldHandle Handle>
uint64_t Field(const std::vector<DecodedField>& fields, Handle handle) {
  return FieldValue(fields, handle).value_or(0);
}

void ReadExtra(const ChunkNode& strf, size_t recordSize, ChunkBodies& bodies,
               std::vector<unsigned char>& extra) {
  // With no bytes past the record `extra` stays empty, and the subtraction below cannot wrap. A
  // strf of 50 bytes with a record of 40 gives 10.
  if (strf.size <= recordSize) return;
  extra.resize(std::min<size_t>(strf.size - recordSize, kMaxExtra));
  const int64_t got =
      bodies.File().ReadUpTo(strf.BodyStart() + recordSize, extra.data(), extra.size());
  // The file may end before the size strf claims: the buffer shrinks to what was read, and to
  // nothing on an error, so its zero filling never passes for codec bytes.
  extra.resize(got < 0 ? 0 : static_cast<size_t>(got));
}

void ReadFormat(StreamFormat& stream, const ChunkTree& tree, ChunkBodies& bodies) {
  // The caller must have checked that strf is not kNoNode.
  const ChunkNode& strf = tree[stream.strf];
  const std::vector<DecodedField> fields = bodies.Fields(strf);
  // The body kind of the strf node picks the record, not stream.video or stream.audio; with any
  // other kind the format fields stay 0.
  if (strf.body == BodyKind::VideoFormat) {
    stream.compression = static_cast<uint32_t>(Field(fields, BitmapInfoField::biCompression));
    stream.width = static_cast<int32_t>(Field(fields, BitmapInfoField::biWidth));
    // Narrowing to int32_t brings back the sign before the value widens to int64_t: 4294966816
    // becomes -480.
    stream.height = static_cast<int32_t>(Field(fields, BitmapInfoField::biHeight));
    stream.bitCount = static_cast<uint32_t>(Field(fields, BitmapInfoField::biBitCount));
    ReadExtra(strf, kBitmapInfoHeader.size, bodies, stream.extra);
  } else if (strf.body == BodyKind::AudioFormat) {
    stream.formatTag = static_cast<uint32_t>(Field(fields, WaveFormatField::wFormatTag));
    stream.channels = static_cast<uint32_t>(Field(fields, WaveFormatField::nChannels));
    stream.samplesPerSec = static_cast<uint32_t>(Field(fields, WaveFormatField::nSamplesPerSec));
    stream.avgBytesPerSec = static_cast<uint32_t>(Field(fields, WaveFormatField::nAvgBytesPerSec));
    stream.blockAlign = static_cast<uint32_t>(Field(fields, WaveFormatField::nBlockAlign));
    stream.bitsPerSample = static_cast<uint32_t>(Field(fields, WaveFormatField::wBitsPerSample));
    const uint64_t extraSize = Field(fields, WaveFormatField::cbSize);
    ReadExtra(strf, kWaveFormatEx.size, bodies, stream.extra);
    // cbSize can only shorten what was read: 12 bytes after the record with a cbSize of 2 leave 2,
    // while a cbSize of 20 leaves the 12.
    if (stream.extra.size() > extraSize) stream.extra.resize(extraSize);
  }
}

}  // namespace

std::vector<StreamFormat> ReadStreamFormats(const ChunkTree& tree, ChunkBodies& bodies) {
  std::vector<StreamFormat> streams;
  // The frames of the streams whose lists are whole: a damaged one is the structure's finding.
  for (const HdrlStream& found : ReadHdrlStreams(tree, bodies.File(), FirstHdrl(tree))) {
    if (found.list != StreamList::Whole) continue;
    StreamFormat stream;
    stream.number = static_cast<uint32_t>(streams.size());
    stream.strh = found.strh;
    stream.strf = found.strf;
    // Without a strh the timing stays 0, and StreamTime then gives 0 for each frame.
    if (stream.strh != kNoNode) {
      const std::vector<DecodedField> fields = bodies.Fields(tree[stream.strh]);
      stream.type = static_cast<uint32_t>(Field(fields, StreamHeaderField::fccType));
      stream.handler = static_cast<uint32_t>(Field(fields, StreamHeaderField::fccHandler));
      stream.scale = Field(fields, StreamHeaderField::dwScale);
      stream.rate = Field(fields, StreamHeaderField::dwRate);
      stream.sampleSize = Field(fields, StreamHeaderField::dwSampleSize);
    }
    // The catalogue tells the stream's kind from its type, as the reading decodes its strf.
    const BodyKind format = StreamFormatOf(stream.type);
    stream.video = format == BodyKind::VideoFormat;
    stream.audio = format == BodyKind::AudioFormat;
    if (stream.strf != kNoNode) ReadFormat(stream, tree, bodies);
    streams.push_back(std::move(stream));
  }
  return streams;
}

double StreamTime(const StreamFormat& stream, uint64_t number, uint64_t bytesBefore) {
  if (stream.rate == 0) return 0;
  // Fixed-size samples are counted from the bytes: 8000 bytes of 4-byte samples are 2000 units,
  // which at scale 1 and rate 8000 make 0.25 s. Otherwise each chunk is one unit: number 12 at
  // scale 1 and rate 25 is 0.48 s.
  const double units = stream.sampleSize > 0 ? static_cast<double>(bytesBefore) /
                                                   static_cast<double>(stream.sampleSize)
                                             : static_cast<double>(number);
  return units * static_cast<double>(stream.scale) / static_cast<double>(stream.rate);
}

std::string TimeText(double seconds) {
  // Rounding to whole milliseconds comes before the split, so that 59.9996 gives 1:00.000 and not
  // 0:60.000. A negative time counts as 0.
  const auto millis = static_cast<uint64_t>(std::llround(std::max(seconds, 0.0) * 1000));
  const uint64_t hours = millis / 3'600'000, minutes = millis / 60'000 % 60;
  const uint64_t secs = millis / 1000 % 60, rest = millis % 1000;
  char text[64];
  if (hours > 0)
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%03llu",
                  static_cast<unsigned long long>(hours), static_cast<unsigned long long>(minutes),
                  static_cast<unsigned long long>(secs), static_cast<unsigned long long>(rest));
  else
    std::snprintf(text, sizeof text, "%llu:%02llu.%03llu", static_cast<unsigned long long>(minutes),
                  static_cast<unsigned long long>(secs), static_cast<unsigned long long>(rest));
  return text;
}

}  // namespace brisquen
