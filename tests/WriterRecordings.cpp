#include "WriterRecordings.h"

#include "AviFixtures.h"
#include "RiffBuilder.h"

using namespace riff;

namespace recordings {

namespace {

std::string Le64(uint64_t value) {
  return Le32(static_cast<uint32_t>(value)) + Le32(static_cast<uint32_t>(value >> 32));
}

// An MJPEG frame: its start and end markers around a few bytes.
std::string JpegFrame(char fill, size_t count = 10) {
  return std::string("\xFF\xD8", 2) + std::string(count, fill) + std::string("\xFF\xD9", 2);
}

std::string Pcm(size_t count) {
  return std::string(count, '\x10');
}

std::string SoundHeader(uint32_t length, uint32_t sampleSize) {
  return std::string("auds") + Le32(0) + Le32(0) + Le16(0) + Le16(0) + Le32(0) + Le32(1) +
         Le32(44100) + Le32(0) + Le32(length) + Le32(0) + Le32(0xFFFFFFFF) + Le32(sampleSize) +
         Zeros(8);
}

// PCM of two channels of 16 bits when sampleSize is 4, of one when it is 2.
std::string SoundFormat(uint16_t blockAlign, bool withExtraSize) {
  return Le16(1) + Le16(blockAlign / 2) + Le32(44100) + Le32(44100u * blockAlign) +
         Le16(blockAlign) + Le16(16) + (withExtraSize ? Le16(0) : "");
}

// The file as it grows, with the data chunks laid into it and remembered.
class Recorder {
 public:
  void Add(const std::string& bytes) { recording_.bytes += bytes; }
  uint64_t At() const { return recording_.bytes.size(); }
  void Frame(std::string_view id, const std::string& body) {
    recording_.wholeChunks.push_back(At());
    Add(Chunk(id, body));
  }
  // A chunk whose writer was killed after `written` bytes of its body.
  void CutFrame(std::string_view id, const std::string& body, size_t written) {
    recording_.cutChunk = At();
    Add(Chunk(id, body).substr(0, 8 + written));
  }
  // A chunk whose writer leaves its size at 0 until the body is written, killed after
  // `written` bytes of it.
  void UnsizedFrame(std::string_view id, const std::string& body, size_t written) {
    Add(Header(id, 0) + body.substr(0, written));
  }
  void Form() { recording_.forms.push_back(At()); }
  // A size field written once its value is known.
  void PutSize(uint64_t field, uint32_t size) {
    recording_.bytes = avi::Patched(std::move(recording_.bytes), field, Le32(size));
  }
  // JUNK that pads the file up to `offset`.
  void JunkUpTo(uint64_t offset, char fill = '\0') {
    Add(Chunk("JUNK", std::string(offset - At() - 8, fill)));
  }
  Recording Take() { return std::move(recording_); }

 private:
  Recording recording_;
};

}  // namespace

Recording Ffmpeg() {
  // Each strl reserves room for its super index, and the odml list is JUNK until the end.
  const std::string hdrl =
      List("hdrl",
           Chunk("avih", avi::MainHeader(0, 2, 0x110)) +
               List("strl", Chunk("strh", avi::StreamHeader("vids", 0)) +
                                Chunk("strf", avi::BitmapInfo()) + Chunk("JUNK", Zeros(88))) +
               List("strl", Chunk("strh", SoundHeader(0, 2)) +
                                Chunk("strf", SoundFormat(2, false)) + Chunk("JUNK", Zeros(88))) +
               Chunk("JUNK", "odmldmlh" + Zeros(60)));
  Recorder file;
  file.Form();
  file.Add(Header("RIFF", 0xFFFFFFFF) + "AVI " + hdrl +
           List("INFO", Chunk("ISFT", "Lavf59.27.100")) + Chunk("JUNK", Zeros(64)) +
           Header("LIST", 0xFFFFFFFF) + "movi");
  file.Frame("00dc", JpegFrame('a'));
  file.Frame("01wb", Pcm(64));
  file.Frame("00dc", JpegFrame('b'));
  file.Frame("01wb", Pcm(64));
  file.CutFrame("00dc", JpegFrame('c'), 6);
  return file.Take();
}

Recording OpenCv() {
  const std::string hdrl =
      List("hdrl", Chunk("avih", avi::MainHeader(0, 1, 0x10)) +
                       List("strl", Chunk("strh", avi::StreamHeader("vids", 0)) +
                                        Chunk("strf", avi::BitmapInfo())) +
                       List("odml", Chunk("dmlh", Zeros(8))));
  Recorder file;
  file.Form();
  file.Add(Header("RIFF", 0) + "AVI " + hdrl);
  file.JunkUpTo(0x1000);
  file.Add(Header("LIST", 0) + "movi");
  for (const char fill : {'a', 'b', 'c'}) file.Frame("00dc", JpegFrame(fill));
  file.UnsizedFrame("00dc", JpegFrame('d'), 9);
  return file.Take();
}

Recording GStreamer() {
  // Each strl's JUNK holds the header of the super index the writer means to write there.
  const auto reserved = [](std::string_view id) {
    return Chunk("JUNK", Le16(4) + Zeros(6) + std::string(id) + Zeros(52));
  };
  const std::string hdrl =
      List("hdrl", Chunk("avih", avi::MainHeader(0, 2, 0)) +
                       List("strl", Chunk("strh", avi::StreamHeader("vids", 0)) +
                                        Chunk("strf", avi::BitmapInfo()) + reserved("00db")) +
                       List("strl", Chunk("strh", SoundHeader(0, 4)) +
                                        Chunk("strf", SoundFormat(4, true)) + reserved("01wb")) +
                       List("odml", Chunk("dmlh", Zeros(4))));
  Recorder file;
  file.Form();
  // The sizes of what was written before the first frame: RIFF up to movi's chunks, movi 4.
  file.Add(Header("RIFF", static_cast<uint32_t>(4 + hdrl.size() + 12)) + "AVI " + hdrl +
           Header("LIST", 4) + "movi");
  std::vector<uint64_t> video, sound;
  for (const char fill : {'a', 'b'}) {
    sound.push_back(file.At());
    file.Frame("01wb", Pcm(64));
    video.push_back(file.At());
    file.Frame("00db", JpegFrame(fill));
  }
  // At 1 GiB the first form's indexes follow its frames: standard indexes whose base is 0
  // (their offsets count from the file's start), and idx1 with offsets from the file's start.
  const auto standardIndex = [](std::string_view id, const std::vector<uint64_t>& chunks,
                                uint32_t size) {
    std::string ix = Le16(2) + '\0' + '\1' + Le32(static_cast<uint32_t>(chunks.size())) +
                     std::string(id) + Le64(0) + Le32(0);
    for (const uint64_t at : chunks) ix += Le32(static_cast<uint32_t>(at + 8)) + Le32(size);
    return Chunk(std::string("ix") + std::string(id.substr(0, 2)), ix);
  };
  file.Add(standardIndex("00db", video, 14) + standardIndex("01wb", sound, 64));
  std::string idx1;
  for (size_t i = 0; i < video.size(); ++i) {
    idx1 += avi::Idx1Entry("01wb", 0, static_cast<uint32_t>(sound[i]), 64);
    idx1 += avi::Idx1Entry("00db", 0x10, static_cast<uint32_t>(video[i]), 14);
  }
  file.Add(Chunk("idx1", idx1));
  file.Form();
  file.Add(Header("RIFF", 12) + "AVIX" + Header("LIST", 0) + "movi");
  file.Frame("00db", JpegFrame('c'));
  file.Frame("01wb", Pcm(64));
  file.Frame("00db", JpegFrame('d'));
  return file.Take();
}

Recording MEncoder() {
  const std::string hdrl = List(
      "hdrl",
      Chunk("avih", avi::MainHeader(0, 2, 0x10)) +
          List("strl",
               Chunk("strh", avi::StreamHeader("vids", 0)) + Chunk("strf", avi::BitmapInfo())) +
          List("strl", Chunk("strh", SoundHeader(32, 2)) + Chunk("strf", SoundFormat(2, true))));
  Recorder file;
  file.Form();
  file.Add(Header("RIFF", 0) + "AVI " + hdrl + List("INFO", Chunk("ISFT", "MEncoder 1.5")));
  file.JunkUpTo(0x1000, '=');
  // movi's size ends it at 4 GiB; the form's counts what was written when its header was.
  file.Add(Header("LIST", 0xFFFFEFF8) + "movi");
  file.Frame("01wb", Pcm(64));
  file.Frame("00dc", JpegFrame('a'));
  file.PutSize(4, static_cast<uint32_t>(file.At() - 8));
  file.Frame("00dc", JpegFrame('b'));
  file.Frame("01wb", Pcm(64));
  file.Frame("00dc", JpegFrame('c'));
  return file.Take();
}

}  // namespace recordings
