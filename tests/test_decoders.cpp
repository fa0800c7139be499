// The decoders of chunk bodies, through the walk: every line as the listing shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "RiffBuilder.h"
#include "ScanTestSupport.h"
#include "decoders/WaveFormatNames.h"
#include "platform/Errors.h"

using namespace brisquen;

using namespace riff;
using Lines = std::vector<std::string>;

// The largest block the program asks for, so that a test can see that a huge size read from a
// file is not allocated.
namespace {
// Holds the largest single request since a test last set it to 0, not a running total. A test
// therefore clears it right before the step it measures, and whatever else allocates before the
// check counts too. It is atomic because the replaced operator new below serves the whole program,
// whichever thread calls it.
std::atomic<size_t> largestAllocation{0};
}  // namespace

// Replaces the global allocator of the whole test program, so requests made inside the scanner,
// the standard containers and the test framework all pass through here. It must not allocate
// through new itself, or it would call itself without end; an atomic and malloc avoid that.
void* operator new(size_t size) {
  size_t seen = largestAllocation.load();
  // A failed exchange loads the current maximum into seen, so the loop compares again with the
  // fresh value. It stops once the new size is stored or another thread has recorded one at least
  // as large, and so the maximum never goes down between resets.
  while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
  }
  // malloc may answer a request for 0 bytes with null, which would be taken here for exhausted
  // memory. Asking for 1 byte keeps a zero-sized new valid, as the language demands.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// Forwards to the single-object form so that array requests are counted as well.
void* operator new[](size_t size) {
  return operator new(size);
}
// Each replaced form of delete must hand its block to free, because each block came from malloc in
// operator new above. If one form were dropped, its blocks could reach a deallocator that does not
// match.
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
// The sized forms ignore the size: free needs only the pointer, and the maximum is not lowered
// when a block is released.
void operator delete(void* block, size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, size_t) noexcept {
  std::free(block);
}

namespace {

// A field line of a chunk at the top level (empty Indent), and of one whose Indent is six
// spaces (INFO ids, "JUNK", "idx1").
std::string F(std::string_view text) {
  // Twelve spaces: ten for the width of the "00000000: " prefix, which field lines leave blank,
  // and two that set a field in from its chunk's id.
  return "            " + std::string(text);
}
std::string F6(std::string_view text) {
  // Eighteen spaces: the ten of the prefix, the six of the Indent and the two of a field line.
  return "                  " + std::string(text);
}
// An index field line under "idx1".
std::string E6(std::string_view text) {
  // Twenty spaces, two more than F6, since the fields of an index entry stand below its "ckid"
  // line, which itself begins at column 18.
  return "                    " + std::string(text);
}

// Builds a 56-byte record: ten 32-bit values and 16 zero bytes. The fixed values (250 frames, 2
// streams, a 65536-byte buffer, 320 by 240) are the ones kTenMainHeaderLines spells out, so the
// two must be changed together.
std::string AviHeaderBody(uint32_t microSecPerFrame, uint32_t maxBytesPerSec, uint32_t flags) {
  return Le32(microSecPerFrame) + Le32(maxBytesPerSec) + Le32(0) + Le32(flags) + Le32(250) +
         Le32(0) + Le32(2) + Le32(65536) + Le32(320) + Le32(240) + Zeros(16);
}

// Builds a 56-byte record, provided type and handler are four bytes each; any other length would
// shift the fields behind them. Tests cut it by byte count: the first 8 bytes hold the two codes,
// the first 20 reach to the end of the initial frames. The defaults match kStreamHeaderLines.
std::string StreamHeaderBody(std::string_view type, std::string_view handler = "    ",
                             uint32_t flags = 0, uint16_t language = 0, int16_t right = 320) {
  // The cast keeps the bit pattern of a negative coordinate: -1 is written as FF FF, which the
  // listing has to read back as a signed 16-bit value.
  return std::string(type) + std::string(handler) + Le32(flags) + Le16(0) + Le16(language) +
         Le32(0) + Le32(1) + Le32(25) + Le32(0) + Le32(250) + Le32(8192) + Le32(10000) + Le32(0) +
         Le16(0) + Le16(0) + Le16(static_cast<uint16_t>(right)) + Le16(240);
}

// Builds a 40-byte record, the size its own first field states; compression must be four bytes.
// The height is unsigned here, so a top-down picture is passed as its two's complement: 4294967056
// is 4294967296 - 240, listed as -240. The image size stays 230400 (320 * 240 * 3) whatever height
// and bit count a test passes.
std::string BitmapInfoBody(std::string_view compression, uint32_t height = 240,
                           uint16_t bitCount = 24) {
  return Le32(40) + Le32(320) + Le32(height) + Le16(1) + Le16(bitCount) + std::string(compression) +
         Le32(230400) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
}

// Builds 18 bytes whose numbers agree with each other: 2 channels of 16 bits make a block of 4
// bytes, and 44100 * 4 is 176400 bytes per second. cbSize is the last two bytes, so the first 16
// bytes form the shorter format without it. The caller appends the extra bytes that cbSize
// announces.
std::string WaveFormatBody(uint16_t tag, uint16_t cbSize = 0) {
  return Le16(tag) + Le16(2) + Le32(44100) + Le32(176400) + Le16(4) + Le16(16) + Le16(cbSize);
}

// Puts a stream header before the format, because the type in the stream header read last selects
// how "strf" is decoded. Without it the format chunk would show only its own line.
std::string VideoFormat(std::string_view body) {
  return Chunk("strh", StreamHeaderBody("vids")) + Chunk("strf", body);
}
std::string AudioFormat(std::string_view body) {
  return Chunk("strh", StreamHeaderBody("auds")) + Chunk("strf", body);
}

// One entry is 16 bytes if ckid is four characters; the tests that join entries or cut them short
// count on that size.
std::string IndexEntry(std::string_view ckid, uint32_t flags, uint32_t offset, uint32_t length) {
  return std::string(ckid) + Le32(flags) + Le32(offset) + Le32(length);
}

// One field line that a file's listing must hold.
struct FieldCase {
  // Also becomes the suffix of the test's name, so it has to be unique within its suite and made
  // of letters, digits and underscores, which is what GoogleTest accepts.
  const char* name;
  // GoogleTest finds this function by argument-dependent lookup and prints the name when a case
  // fails, instead of the raw bytes of the struct.
  friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  std::string line;  // without the prefix and Indent: each chunk here has an empty Indent
  // Does two jobs: it turns on the index option for the scan, and it makes the test expect the
  // line at the deeper indentation of E6 instead of that of F. Cases on "idx1" need it, as the
  // entries are not listed otherwise.
  bool showIndexTable = false;
};

// Empty on purpose: each case makes its own ScanRun in the test body. The rate, flag, value,
// compression and wave tag suites all run through this one fixture.
class FieldLines : public testing::TestWithParam<FieldCase> {};

// Searches the listing for one complete line, so a case need not spell out the other fields or the
// stream header that comes before a format. The match is exact, including indentation and trailing
// characters.
TEST_P(FieldLines, AppearInTheListing) {
  ScanRun run;
  run.host.showIndexTable = GetParam().showIndexTable;
  const Lines& lines = run.List(GetParam().bytes);
  const std::string wanted = GetParam().showIndexTable ? E6(GetParam().line) : F(GetParam().line);
  EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << Joined(lines);
  // A finished walk closes its listing with an empty line, while a read error in a record ends it
  // without one. This check thus shows that the decoder left the walk able to go on to the end of
  // the file.
  EXPECT_EQ(lines.back(), "");
}

// Makes a main header whose two rate fields vary. The case looks for just one of the two lines, so
// the other argument can be any value.
FieldCase Rate(const char* name, uint32_t microSecPerFrame, uint32_t maxBytesPerSec,
               std::string line) {
  return {name, Chunk("avih", AviHeaderBody(microSecPerFrame, maxBytesPerSec, 0)), line};
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FieldLines,
    testing::Values(
        Rate("Duration40000", 40000, 0, "dwMicroSecPerFrame: 40000 .. 25.0fps"),
        Rate("Duration33367", 33367, 0, "dwMicroSecPerFrame: 33367 .. 30.0fps"),
        Rate("Duration32000", 32000, 0, "dwMicroSecPerFrame: 32000 .. 31.3fps"),
        Rate("Duration256HalfUp", 256, 0, "dwMicroSecPerFrame: 256 .. 3906.3fps"),
        Rate("Duration4000000HalfUp", 4000000, 0, "dwMicroSecPerFrame: 4000000 .. 0.3fps"),
        Rate("Duration1", 1, 0, "dwMicroSecPerFrame: 1 .. 1000000.0fps"),
        Rate("DurationAllBits", 4294967295, 0, "dwMicroSecPerFrame: -1 .. 0.0fps"),
        Rate("DurationZeroHasNoRate", 0, 0, "dwMicroSecPerFrame: 0"),
        Rate("BytesPerSec250000", 40000, 250000, "dwMaxBytesPerSec: 250000 .. 2000.0Kbit/s"),
        Rate("BytesPerSec0", 40000, 0, "dwMaxBytesPerSec: 0 .. 0.0Kbit/s"),
        Rate("BytesPerSec7", 40000, 7, "dwMaxBytesPerSec: 7 .. 0.1Kbit/s"),
        Rate("BytesPerSecAllBits", 40000, 4294967295, "dwMaxBytesPerSec: -1 .. 34359738.4Kbit/s")),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// Names follow the number in rising bit order, and a bit without a name is passed over silently.
// 2320 is 2048 + 256 + 16: bits 4 and 8 are named, bit 11 is not. 196656 is 131072 + 65536 + 32 +
// 16, which gives four names. In an index entry bit 16 yields AVIIF_COMPUSE while bit 28 yields
// nothing, although the number itself is still shown in full.
INSTANTIATE_TEST_SUITE_P(
    Flags, FieldLines,
    testing::Values(
        FieldCase{"MainHeaderBits4And8And11", Chunk("avih", AviHeaderBody(1, 0, 2320)),
                  "dwFlags: 2320, AVIF_HASINDEX, AVIF_ISINTERLEAVED"},
        FieldCase{"MainHeaderNone", Chunk("avih", AviHeaderBody(1, 0, 0)), "dwFlags: 0"},
        FieldCase{"MainHeaderFourNames", Chunk("avih", AviHeaderBody(1, 0, 196656)),
                  "dwFlags: 196656, AVIF_HASINDEX, AVIF_MUSTUSEINDEX, AVIF_WASCAPTUREFILE, "
                  "AVIF_COPYRIGHTED"},
        FieldCase{"StreamHeaderBoth", Chunk("strh", StreamHeaderBody("vids", "    ", 65537)),
                  "dwFlags: 65537, AVISF_DISABLED, AVISF_VIDEO_PALCHANGES"},
        FieldCase{"IndexKeyframe", Chunk("idx1", IndexEntry("00dc", 16, 4, 10)),
                  "dwFlags: 16, AVIIF_KEYFRAME", true},
        FieldCase{"IndexBothParts", Chunk("idx1", IndexEntry("00dc", 96, 4, 10)),
                  "dwFlags: 96, AVIIF_FIRSTPART, AVIIF_LASTPART", true},
        FieldCase{"IndexBits0And4And8", Chunk("idx1", IndexEntry("00dc", 273, 4, 10)),
                  "dwFlags: 273, AVIIF_LIST, AVIIF_KEYFRAME, AVIIF_NOTIME", true},
        FieldCase{"IndexNone", Chunk("idx1", IndexEntry("00dc", 0, 4, 10)), "dwFlags: 0", true},
        FieldCase{"IndexBit16", Chunk("idx1", IndexEntry("00dc", 65536, 4, 10)),
                  "dwFlags: 65536, AVIIF_COMPUSE", true},
        FieldCase{"IndexBit28OutsideTheMask", Chunk("idx1", IndexEntry("00dc", 268435456, 4, 10)),
                  "dwFlags: 268435456", true},
        FieldCase{"IndexAllBits", Chunk("idx1", IndexEntry("00dc", 0xFFFFFFFF, 4, 10)),
                  "dwFlags: -1, AVIIF_LIST, AVIIF_KEYFRAME, AVIIF_FIRSTPART, AVIIF_LASTPART, "
                  "AVIIF_NOTIME, AVIIF_COMPUSE",
                  true}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// Pins how each kind of value is printed. Codes keep their zero bytes, so the strings here carry
// explicit lengths: "fccHandler: " is 12 characters and the code 4, hence 16. 65535 stays unsigned
// as a language, but the same bits in the frame rectangle are -1. Index offsets are eight
// upper-case hex digits, whereas index lengths are signed decimals.
INSTANTIATE_TEST_SUITE_P(
    Values, FieldLines,
    testing::Values(
        FieldCase{"FccType", Chunk("strh", StreamHeaderBody("vids")), "fccType: vids"},
        FieldCase{"FccHandlerOfZeros", Chunk("strh", StreamHeaderBody("auds", Zeros(4))),
                  "fccHandler: " + Zeros(4)},
        FieldCase{"FccHandlerWithAZeroInside",
                  Chunk("strh", StreamHeaderBody("vids", std::string("X\0YZ", 4))),
                  std::string("fccHandler: X\0YZ", 16)},
        FieldCase{"LanguageUnsigned", Chunk("strh", StreamHeaderBody("auds", "    ", 0, 65535)),
                  "wLanguage: 65535"},
        FieldCase{"FrameRectangleSigned16",
                  Chunk("strh", StreamHeaderBody("vids", "    ", 0, 0, -1)), "rcFrame.Right: -1"},
        FieldCase{"TopDownHeight", VideoFormat(BitmapInfoBody("MJPG", 4294967056)),
                  "biHeight: -240"},
        FieldCase{"BitCount", VideoFormat(BitmapInfoBody("MJPG", 240, 24)), "biBitCount: 24"},
        FieldCase{"IndexOffset4", Chunk("idx1", IndexEntry("00dc", 0, 4, 10)),
                  "dwChunkOffset: 00000004", true},
        FieldCase{"IndexOffsetAllBits", Chunk("idx1", IndexEntry("00dc", 0, 0xFFFFFFFF, 10)),
                  "dwChunkOffset: FFFFFFFF", true},
        FieldCase{"IndexLengthAllBits", Chunk("idx1", IndexEntry("00dc", 0, 0x2BC, 0xFFFFFFFF)),
                  "dwChunkLength: -1", true},
        FieldCase{"IndexOffsetUpperCase", Chunk("idx1", IndexEntry("00dc", 0, 0xABCDEF01, 1)),
                  "dwChunkOffset: ABCDEF01", true}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// The code must be exactly four bytes, since it is placed in the middle of the record. A video
// stream header goes in front so that the format is decoded as a bitmap header.
FieldCase Compression(const char* name, std::string code, std::string text) {
  return {name, VideoFormat(BitmapInfoBody(code)), "biCompression: " + text};
}

// The expected texts fit one rule: bytes up to and including the space are trimmed from both ends,
// and "none" stands for an empty result. Le32(1) is 01 00 00 00, so nothing is left of it; " AB"
// with a zero byte leaves "AB"; a zero between letters is kept. 0xA0 and 0x7F lie above the space
// and stay, which would fail if bytes were compared as signed characters.
INSTANTIATE_TEST_SUITE_P(
    Compression, FieldLines,
    testing::Values(Compression("Zero", Zeros(4), "none"), Compression("One", Le32(1), "none"),
                    Compression("Two", Le32(2), "none"), Compression("Three", Le32(3), "none"),
                    Compression("Divx", "DIVX", "DIVX"), Compression("Mjpg", "MJPG", "MJPG"),
                    Compression("TrimmedAtBothEnds", std::string(" AB\0", 4), "AB"),
                    Compression("FourSpaces", "    ", "none"),
                    Compression("ZeroInsideIsKept", std::string("A\0BC", 4),
                                std::string("A\0BC", 4)),
                    Compression("HighBytesStay", "\xA0XY\x7F", "\xA0XY\x7F")),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// Takes the tag as a number and the expected text with its decimal form first, as the listing
// shows both.
FieldCase Tag(const char* name, uint16_t tag, std::string text) {
  return {name, AudioFormat(WaveFormatBody(tag)), "wFormatTag: " + text};
}

// The number before the name is decimal, but a tag without a name repeats it as four upper-case
// hex digits: 353 is 0x0161 and 65534 is 0xFFFE. Tag 3 shows that the digits are padded with
// zeros.
INSTANTIATE_TEST_SUITE_P(
    WaveTags, FieldLines,
    testing::Values(Tag("Pcm", 1, "1 PCM"), Tag("Unknown", 0, "0 WAVE_FORMAT_UNKNOWN"),
                    Tag("Mpeg3", 85, "85 MPEG3"), Tag("AudioFileAf10", 38, "38 AudioFile AF10"),
                    Tag("NoName3", 3, "3 Unknown format 0003"),
                    Tag("NoName353", 353, "353 Unknown format 0161"),
                    Tag("NoName513", 513, "513 Unknown format 0201"),
                    Tag("NoName8192", 8192, "8192 Unknown format 2000"),
                    Tag("NoName65534", 65534, "65534 Unknown format FFFE")),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// Calls the lookup directly, without a file. The rows include tags that fall in gaps, such as
// 0x0201 and 0x1005, the latter one past a named tag, so a lookup that settles for the nearest
// entry would be caught.
TEST(WaveFormatName, NamesTheTableFromTopToBottom) {
  struct Case {
    uint16_t tag;
    const char* name;
  };
  for (const Case& c : {Case{0x0002, "MS ADPCM"}, Case{0x0017, "Dialogic OKI ADPCM"},
                        Case{0x0024, "AudioFile AF36"}, Case{0x0026, "AudioFile AF10"},
                        Case{0x0034, "Control Res' VQLPC"}, Case{0x0070, "L&H CELP 4.8kbit/s"},
                        Case{0x0075, "Voxware AC"}, Case{0x0201, "Unknown format 0201"},
                        Case{0x0203, "Creative FASTSPEECH 10"}, Case{0x0300, "FM Towns SND"},
                        Case{0x1004, "Olivetti OPR"}, Case{0x1005, "Unknown format 1005"},
                        Case{0xFFFF, "Unknown format FFFF"}})
    EXPECT_EQ(WaveFormatName(c.tag), c.name) << c.tag;
  int named = 0;
  // The counter is an int because a uint16_t would wrap from 0xFFFF to 0 and the loop would never
  // end. rfind with position 0 tests only the start of the text, so it serves as a prefix check.
  // Tag 0 counts as named: its text is "WAVE_FORMAT_UNKNOWN", which does not begin with the
  // fallback words.
  for (int tag = 0; tag <= 0xFFFF; ++tag)
    if (WaveFormatName(static_cast<uint16_t>(tag)).rfind("Unknown format ", 0) != 0) ++named;
  // Fixes the number of named tags over the whole 16-bit range, so a name added or lost by
  // accident shows up even if no row above covers it. A deliberate change to the table has to
  // change this number.
  EXPECT_EQ(named, 49);
}

// Whole listings, for the shapes of dumps, short bodies, index tables and read errors.
class DecoderListings : public testing::TestWithParam<ListingCase> {};

// Unlike FieldLines, these cases state the complete listing, so a surplus line, a missing one or a
// wrong order fails too.
TEST_P(DecoderListings, ListExactly) {
  ExpectListing(GetParam());
}

// Mostly fills the hex part of a short dump line. Each absent byte takes three columns, so a line
// of n bytes needs (16 - n) * 3 spaces: 33 for 5 bytes, 45 for a single one. Three further spaces,
// written out in the expected strings, always separate the hex part from the characters.
std::string Spaces(size_t count) {
  return std::string(count, ' ');
}

// A dump line holds up to 16 bytes, and a character below 0x20 is shown as a dot while 0x20, 0x7F
// and 0xFF appear as they are. An empty body gives no dump line. When the file ends inside the
// body, "Read error" replaces the dump, even for the ten bytes that are there, and the closing
// empty line shows that the walk still finished. Strings with a zero byte state their length, or
// they would end at it.
INSTANTIATE_TEST_SUITE_P(
    HexDump, DecoderListings,
    testing::Values(
        ListingCase{
            "ZeroBytes", Chunk("JUNK", ""), {"00000000:       JUNK 0", ""}, {.showJunk = true}},
        ListingCase{
            "NotShownUnlessTicked", Chunk("JUNK", "RIFF\n"), {"00000000:       JUNK 5", ""}},
        ListingCase{"FiveBytes",
                    Chunk("JUNK", "RIFF\n"),
                    {"00000000:       JUNK 5", F6(" 52 49 46 46 0A" + Spaces(33) + "   RIFF."), ""},
                    {.showJunk = true}},
        ListingCase{"SixteenBytesFillTheHexPart",
                    Chunk("JUNK", "0123456789ABCDEF"),
                    {"00000000:       JUNK 16",
                     F6(" 30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46   0123456789ABCDEF"), ""},
                    {.showJunk = true}},
        ListingCase{"SeventeenBytesMakeTwoLines",
                    Chunk("JUNK", "0123456789ABCDEFG"),
                    {"00000000:       JUNK 17",
                     F6(" 30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46   0123456789ABCDEF"),
                     F6(" 47" + Spaces(45) + "   G"), ""},
                    {.showJunk = true}},
        ListingCase{
            "CharactersAroundTheControlCodes",
            Chunk("JUNK", "\x1F\x20\x7F\xFF"),
            {"00000000:       JUNK 4", F6(" 1F 20 7F FF" + Spaces(36) + "   . \x7F\xFF"), ""},
            {.showJunk = true}},
        ListingCase{
            "LowerCaseHexNever",
            Chunk("JUNK", std::string("\xab\xcd\x00\x0a", 4)),
            {"00000000:       JUNK 4", F6(" AB CD 00 0A" + Spaces(36) + "   \xAB\xCD.."), ""},
            {.showJunk = true}},
        ListingCase{"FileEndsInsideTheBodyAndTheWalkGoesOn",
                    Header("JUNK", 100) + "0123456789",
                    {"00000000:       JUNK 100", F6("Read error"), ""},
                    {.showJunk = true}},
        ListingCase{"HugeSizeIsAReadError",
                    Header("JUNK", 0x7FFFFFF0) + "0123456789",
                    {"00000000:       JUNK 2147483632", F6("Read error"), ""},
                    {.showJunk = true}}),
    ListingCaseName);

// Text is shown up to its first zero byte. A body that starts with zero therefore gives an
// indented line without text, whereas an empty body gives no second line at all. ICRD and IARL
// list just the chunk. A read error in a text ends the walk, so those two listings lack the
// closing empty line that a failed hex dump still gets.
INSTANTIATE_TEST_SUITE_P(
    Text, DecoderListings,
    testing::Values(ListingCase{"CutAtTheFirstZero",
                                Chunk("IART", std::string("Test\0x", 6)),
                                {"00000000:       IART 6", F6("Test"), ""}},
                    ListingCase{"FirstByteZero",
                                Chunk("ICMT", std::string("\0abc", 4)),
                                {"00000000:       ICMT 4", F6(""), ""}},
                    ListingCase{"NoZeroShowsAll",
                                Chunk("inam", "Hello"),
                                {"00000000:       inam 5", F6("Hello"), ""}},
                    ListingCase{"ControlCharactersStay",
                                Chunk("ICOP", "a\tb\x01"),
                                {"00000000:       ICOP 4", F6("a\tb\x01"), ""}},
                    ListingCase{"EmptyBody", Chunk("IART", ""), {"00000000:       IART 0", ""}},
                    ListingCase{"IdsMarkedNoShowOnlyTheirLine",
                                Chunk("ICRD", "2026") + Chunk("IARL", "x"),
                                {"00000000:       ICRD 4", "0000000C:       IARL 1", ""}},
                    ListingCase{"StreamName",
                                Chunk("strn", std::string("Feedback\0", 9)),
                                {"00000000: strn 9", F("Feedback"), ""}},
                    ListingCase{"FileEndsInsideTheText",
                                Header("IART", 10) + "Test",
                                {"00000000:       IART 10", F6("Read error")}},
                    ListingCase{"HugeSizeIsAReadError",
                                Header("IART", 0x7FFFFFF0) + "Test",
                                {"00000000:       IART 2147483632", F6("Read error")}}),
    ListingCaseName);

// The lines for AviHeaderBody(40000, 250000, 0). The 16 bytes after the height are part of the
// record but have no line and are not dumped: a 64-byte body dumps just its last 8 bytes.
const Lines kTenMainHeaderLines = {F("dwMicroSecPerFrame: 40000 .. 25.0fps"),
                                   F("dwMaxBytesPerSec: 250000 .. 2000.0Kbit/s"),
                                   F("dwPaddingGranularity: 0"),
                                   F("dwFlags: 0"),
                                   F("dwTotalFrames: 250"),
                                   F("dwInitialFrames: 0"),
                                   F("dwStreams: 2"),
                                   F("dwSuggestedBufferSize: 65536"),
                                   F("dwWidth: 320"),
                                   F("dwHeight: 240")};

// One line per field in record order, so a short body is expected as a prefix of this list: 20
// bytes cover the first 6 fields. The handler keeps its four spaces here, unlike biCompression,
// which is trimmed.
const Lines kStreamHeaderLines = {F("fccType: vids"),
                                  F("fccHandler:     "),
                                  F("dwFlags: 0"),
                                  F("wPriority: 0"),
                                  F("wLanguage: 0"),
                                  F("dwInitialFrames: 0"),
                                  F("dwScale: 1"),
                                  F("dwRate: 25"),
                                  F("dwStart: 0"),
                                  F("dwLength: 250"),
                                  F("dwSuggestedBufferSize: 8192"),
                                  F("dwQuality: 10000"),
                                  F("dwSampleSize: 0"),
                                  F("rcFrame.Left: 0"),
                                  F("rcFrame.Top: 0"),
                                  F("rcFrame.Right: 320"),
                                  F("rcFrame.Bottom: 240")};

// The six fields of the first 16 bytes. cbSize is left out because a 16-byte format has none; the
// cases with 18 bytes or more add that line themselves. A 14-byte body ends before wBitsPerSample
// and shows the first five.
const Lines kWaveLines = {F("wFormatTag: 1 PCM"),     F("nChannels: 2"),
                          F("nSamplesPerSec: 44100"), F("nAvgBytesPerSec: 176400"),
                          F("nBlockAlign: 4"),        F("wBitsPerSample: 16")};

// With its 8-byte chunk header this is 64 bytes long, which is why the format chunk that follows
// is expected at offset 00000040.
const std::string kVideoHeader = Chunk("strh", StreamHeaderBody("vids"));
const std::string kAudioHeader = Chunk("strh", StreamHeaderBody("auds"));
// Copies kStreamHeaderLines while it is initialised, so it must stay below it: objects at
// namespace scope in one file are initialised from top to bottom.
const Lines kVideoHeaderLines = Concat({{"00000000: strh 56"}, kStreamHeaderLines});
// The two stream headers differ in their type alone, so the video listing is reused. Index 0 is
// the chunk's own line and index 1 the fccType line; a line inserted ahead of it would break this.
Lines AudioHeaderLines() {
  Lines lines = kVideoHeaderLines;
  lines[1] = F("fccType: auds");
  return lines;
}

// No decoder reads past its chunk's body: a short body shows the fields that lie wholly
// inside it, and the next chunk is listed as usual.
INSTANTIATE_TEST_SUITE_P(
    ShortAndLongBodies, DecoderListings,
    testing::Values(
        ListingCase{
            "MainHeaderOf10Bytes",
            Chunk("avih", AviHeaderBody(40000, 250000, 0).substr(0, 10)) + Chunk("JUNK", ""),
            {"00000000: avih 10", F("dwMicroSecPerFrame: 40000 .. 25.0fps"),
             F("dwMaxBytesPerSec: 250000 .. 2000.0Kbit/s"), "00000012:       JUNK 0", ""}},
        ListingCase{"MainHeaderOf64Bytes",
                    Chunk("avih", AviHeaderBody(40000, 250000, 0) + "ABCDEFGH"),
                    Concat({{"00000000: avih 64"},
                            kTenMainHeaderLines,
                            {F(" 41 42 43 44 45 46 47 48" + Spaces(24) + "   ABCDEFGH"), ""}})},
        ListingCase{"MainHeaderWhoseRestIsCutShort",
                    Header("avih", 100) + AviHeaderBody(40000, 250000, 0) + "ABCDEFGH",
                    Concat({{"00000000: avih 100"}, kTenMainHeaderLines, {F("Read error"), ""}})},
        ListingCase{"StreamHeaderAtTheEndOfTheFile", kVideoHeader,
                    Concat({kVideoHeaderLines, {""}})},
        ListingCase{"StreamHeaderOf20Bytes", Chunk("strh", StreamHeaderBody("vids").substr(0, 20)),
                    Concat({{"00000000: strh 20"},
                            Lines(kStreamHeaderLines.begin(), kStreamHeaderLines.begin() + 6),
                            {""}})},
        ListingCase{
            "StreamHeaderOf72Bytes", Chunk("strh", StreamHeaderBody("vids") + "0123456789ABCDEF"),
            Concat({{"00000000: strh 72"},
                    kStreamHeaderLines,
                    {F(" 30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46   0123456789ABCDEF"),
                     ""}})},
        ListingCase{
            "BitmapInfoOf20Bytes",
            kVideoHeader + Chunk("strf", BitmapInfoBody("MJPG").substr(0, 20)),
            Concat({kVideoHeaderLines,
                    {"00000040: strf 20", F("biSize: 40"), F("biWidth: 320"), F("biHeight: 240"),
                     F("biPlanes: 1"), F("biBitCount: 24"), F("biCompression: MJPG"), ""}})},
        ListingCase{
            "BitmapInfoWithAColourTable",
            kVideoHeader + Chunk("strf", BitmapInfoBody(Zeros(4), 2, 8) + Le32(0x00FF0000)),
            Concat({kVideoHeaderLines,
                    {"00000040: strf 44", F("biSize: 40"), F("biWidth: 320"), F("biHeight: 2"),
                     F("biPlanes: 1"), F("biBitCount: 8"), F("biCompression: none"),
                     F("biSizeImage: 230400"), F("biXPelsPerMeter: 0"), F("biYPelsPerMeter: 0"),
                     F("biClrUsed: 0"), F("biClrImportant: 0"),
                     F(" 00 00 FF 00" + Spaces(36) + "   ..\xFF."), ""}})},
        ListingCase{
            "WaveFormatOf16BytesBeforeAName",
            kAudioHeader + Chunk("strf", WaveFormatBody(1).substr(0, 16)) + Chunk("strn", "Stereo"),
            Concat({AudioHeaderLines(),
                    {"00000040: strf 16"},
                    kWaveLines,
                    {"00000058: strn 6", F("Stereo"), ""}})},
        ListingCase{"WaveFormatOf14Bytes",
                    kAudioHeader + Chunk("strf", WaveFormatBody(1).substr(0, 14)),
                    Concat({AudioHeaderLines(),
                            {"00000040: strf 14"},
                            Lines(kWaveLines.begin(), kWaveLines.begin() + 5),
                            {""}})},
        ListingCase{
            "WaveFormatWith12ExtraBytes",
            kAudioHeader + Chunk("strf", WaveFormatBody(85, 12) + "abcdefghijkl"),
            Concat({AudioHeaderLines(),
                    {"00000040: strf 30", F("wFormatTag: 85 MPEG3")},
                    Lines(kWaveLines.begin() + 1, kWaveLines.end()),
                    {F("cbSize: 12"),
                     F(" 61 62 63 64 65 66 67 68 69 6A 6B 6C" + Spaces(12) + "   abcdefghijkl"),
                     ""}})},
        ListingCase{
            "WaveFormatWith22ExtraBytes",
            kAudioHeader + Chunk("strf", WaveFormatBody(65534, 22) + Zeros(22)),
            Concat({AudioHeaderLines(),
                    {"00000040: strf 40", F("wFormatTag: 65534 Unknown format FFFE")},
                    Lines(kWaveLines.begin() + 1, kWaveLines.end()),
                    {F("cbSize: 22"),
                     F(" 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00   ................"),
                     F(" 00 00 00 00 00 00" + Spaces(30) + "   ......"), ""}})}),
    ListingCaseName);

// The lines for kIndxHeader in record order. A 6-byte body ends inside nEntriesInUse, so it shows
// the first three.
const Lines kIndxLines = {F("wLongsPerEntry: 2"), F("bIndexSubType: 0"), F("bIndexType: 1"),
                          F("nEntriesInUse: 3"), F("dwChunkId: 00dc")};
// 24 bytes: 2 for the entry size, one each for subtype 0 and type 1, 4 for the count, 4 for the
// chunk id and 12 zeros. Those last 12 have no line, so bodies of 16 and 24 bytes list the same
// fields, and only bytes past 24 are reported as extra.
const std::string kIndxHeader = Le16(2) + std::string("\0\x01", 2) + Le32(3) + "00dc" + Zeros(12);

// "indx" and "ix01" are decoded without any option, "idx1" entries only when the index table is
// asked for. The 0xFF0 bytes of JUNK put the first entry at 0x1000: 8 + 0xFF0 + 8. Its offsets are
// decimal in the input and hex in the listing, 1012 as 000003F4. Of a 21-byte body, 16 make an
// entry and 5 are dumped. The literal is split after \x01 because the "d" and "e" behind it would
// otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    IndexTables, DecoderListings,
    testing::Values(
        ListingCase{
            "IndxOf24Bytes", Chunk("indx", kIndxHeader),
            Concat({{"00000000: indx 24 .. video/audio chunk index table"}, kIndxLines, {""}})},
        ListingCase{"IndxOf536Bytes", Chunk("indx", kIndxHeader + Zeros(512)),
                    Concat({{"00000000: indx 536 .. video/audio chunk index table"},
                            kIndxLines,
                            {F("extra bytes: 512"), ""}})},
        ListingCase{
            "IndxOf16Bytes", Chunk("indx", kIndxHeader.substr(0, 16)),
            Concat({{"00000000: indx 16 .. video/audio chunk index table"}, kIndxLines, {""}})},
        ListingCase{"IndxOf6Bytes",
                    Chunk("ix01", kIndxHeader.substr(0, 6)),
                    {"00000000: ix01 6 .. video/audio chunk index table", F("wLongsPerEntry: 2"),
                     F("bIndexSubType: 0"), F("bIndexType: 1"), ""}},
        ListingCase{"IndxCutShortByTheFile",
                    Header("indx", 24) + kIndxHeader.substr(0, 10),
                    {"00000000: indx 24 .. video/audio chunk index table", F("Read error")}},
        ListingCase{"Idx1NotTicked",
                    Chunk("idx1", IndexEntry("00dc", 16, 4, 10)),
                    {"00000000:       idx1 16 .. video/audio chunk index table", ""}},
        ListingCase{
            "Idx1OfThreeEntriesAt0x1000",
            Chunk("JUNK", Zeros(0xFF0)) +
                Chunk("idx1", IndexEntry("00dc", 16, 4, 1000) + IndexEntry("01wb", 0, 1012, 4000) +
                                  IndexEntry("00dc", 0, 5020, 998)),
            {"00000000:       JUNK 4080",
             "00000FF8:       idx1 48 .. video/audio chunk index table",
             "00001000:         ckid: 00dc", E6("dwFlags: 16, AVIIF_KEYFRAME"),
             E6("dwChunkOffset: 00000004"), E6("dwChunkLength: 1000"),
             "00001010:         ckid: 01wb", E6("dwFlags: 0"), E6("dwChunkOffset: 000003F4"),
             E6("dwChunkLength: 4000"), "00001020:         ckid: 00dc", E6("dwFlags: 0"),
             E6("dwChunkOffset: 0000139C"), E6("dwChunkLength: 998"), ""},
            {.showIndexTable = true}},
        ListingCase{"Idx1TailShorterThanAnEntryIsDumped",
                    Chunk("idx1", IndexEntry("00dc", 16, 4, 10) + "ab\x01"
                                                                  "de") +
                        Chunk("JUNK", ""),
                    {"00000000:       idx1 21 .. video/audio chunk index table",
                     "00000008:         ckid: 00dc", E6("dwFlags: 16, AVIIF_KEYFRAME"),
                     E6("dwChunkOffset: 00000004"), E6("dwChunkLength: 10"),
                     F6(" 61 62 01 64 65" + Spaces(33) + "   ab.de"), "0000001E:       JUNK 0", ""},
                    {.showIndexTable = true}},
        ListingCase{"Idx1CutShortByTheFile",
                    Header("idx1", 32) + IndexEntry("00dc", 16, 4, 10) + "01wb",
                    {"00000000:       idx1 32 .. video/audio chunk index table",
                     "00000008:         ckid: 00dc", E6("dwFlags: 16, AVIIF_KEYFRAME"),
                     E6("dwChunkOffset: 00000004"), E6("dwChunkLength: 10"), E6("Read error")},
                    {.showIndexTable = true}}),
    ListingCaseName);

// Here the chunk's size promises a complete record but the file ends first, by a single byte in
// the format cases. None of the fields is shown, even those whose bytes are present, and the walk
// ends there. This differs from a chunk whose own size is short, which lists the fields it holds
// and goes on.
INSTANTIATE_TEST_SUITE_P(
    RecordsCutShortByTheFile, DecoderListings,
    testing::Values(
        ListingCase{
            "MainHeader", Header("avih", 56) + Zeros(30), {"00000000: avih 56", F("Read error")}},
        ListingCase{
            "StreamHeader", Header("strh", 56) + Zeros(40), {"00000000: strh 56", F("Read error")}},
        ListingCase{"BitmapInfo", kVideoHeader + Header("strf", 40) + Zeros(39),
                    Concat({kVideoHeaderLines, {"00000040: strf 40", F("Read error")}})},
        ListingCase{"WaveFormat", kAudioHeader + Header("strf", 18) + Zeros(17),
                    Concat({AudioHeaderLines(), {"00000040: strf 18", F("Read error")}})}),
    ListingCaseName);

// The type of the stream header read last chooses the format decoder, also in a later scan.
TEST(StreamFormats, ChosenByTheLastStreamHeaderOfAnyScan) {
  // One ScanRun serves the three steps, since what is tested is the state that its scanner keeps
  // from one scan to the next.
  ScanRun run;
  const std::string audioFormat = Chunk("strf", WaveFormatBody(1));
  // Has to come first: once a scan has read a stream header, its type is remembered and a format
  // without a header can no longer be tested on this run.
  EXPECT_EQ(run.List(audioFormat), (Lines{"00000000: strf 18", ""}))
      << "no stream header read yet in this program run";

  // The type is in capitals, so the wave lines expected next also show that the comparison does
  // not depend on case.
  run.List(Chunk("strh", StreamHeaderBody("AUDS")));
  EXPECT_EQ(run.List(audioFormat, "later.avi"),
            Concat({{"00000000: strf 18"}, kWaveLines, {F("cbSize: 0"), ""}}));

  // A type that is neither video nor audio replaces the remembered "AUDS", so the same format
  // chunk falls back to its own line.
  run.List(Chunk("strh", StreamHeaderBody("txts")));
  EXPECT_EQ(run.List(audioFormat, "text.avi"), (Lines{"00000000: strf 18", ""}));
}

TEST(StreamFormats, AShortStreamHeaderLeavesTheRestOfTheRecordZero) {
  ScanRun run;
  // Fills the record with values other than zero, so that leftovers from this scan would be
  // noticed after the next one.
  run.List(Chunk("strh", StreamHeaderBody("vids")));
  // Fetches the record anew at each call, so the checks after the second scan see what that scan
  // left and not an earlier copy.
  const auto field = [&](StreamHeaderField handle) {
    return ReadField(handle, run.scanner.LastStreamHeader().data());
  };
  // Asserts the starting point: if the rate were not 25 here, finding 0 later would prove nothing
  // about clearing.
  ASSERT_EQ(field(StreamHeaderField::dwRate), 25u);
  // Eight bytes hold the type and the handler and nothing else, so the rate and the rectangle can
  // only be old values or zero.
  run.List(Chunk("strh", StreamHeaderBody("auds").substr(0, 8)), "short.avi");
  EXPECT_EQ(field(StreamHeaderField::dwRate), 0u);
  EXPECT_EQ(field(StreamHeaderField::rcFrameRight), 0u);
  // Nine lines are the chunk's line, the six of kWaveLines, cbSize and the closing empty line. So
  // the type of the shortened header was taken over and the format was decoded as audio.
  EXPECT_EQ(run.List(Chunk("strf", WaveFormatBody(1)), "format.avi").size(), 9u);
}

// The options are read when the walk reaches the chunk that needs them.
TEST(Options, TickedDuringAScanApplyToTheChunksAfter) {
  ScanRun run;
  // Switches both options on when the scanner first lets the host handle events, in the middle of
  // the walk, and not before the scan.
  run.host.onEvents = [&] { run.host.showJunk = run.host.showIndexTable = true; };
  // A chunk of 10 bytes, so the two copies stand at 0 and 0x0A and the index at 0x14. The first is
  // listed without a dump and the second with one, which places the switch between them.
  const std::string junk = Chunk("JUNK", "ab");
  const std::string index = Chunk("idx1", IndexEntry("00dc", 0, 4, 1));
  EXPECT_EQ(Joined(run.List(junk + junk + index)),
            Joined({"00000000:       JUNK 2", "0000000A:       JUNK 2",
                    F6(" 61 62" + Spaces(42) + "   ab"),
                    "00000014:       idx1 16 .. video/audio chunk index table",
                    "0000001C:         ckid: 00dc", E6("dwFlags: 0"), E6("dwChunkOffset: 00000004"),
                    E6("dwChunkLength: 1"), ""}));
}

// A huge size never makes the program ask for more memory than the file still holds.
TEST(HugeSizes, AreNotAllocated) {
  ScanRun run;
  // Without this option the JUNK body would be skipped and never read, and the case would test
  // nothing.
  run.host.showJunk = true;
  for (const char* id : {"JUNK", "IART", "strn"}) {
    // Cleared for each id, so that a large request in one round cannot be blamed on the next.
    largestAllocation = 0;
    const Lines& lines = run.List(Header(id, 0x7FFFFFF0) + Zeros(100));
    // "strn" is listed without an Indent, so the six leading spaces are cut from the expected
    // line, which leaves the same text as F("Read error").
    EXPECT_EQ(lines.at(1), F6("Read error").substr(std::string_view(id) == "strn" ? 6 : 0)) << id;
    // The limit is 1 MiB rather than 0, because writing the file and recording the listing
    // allocate as well. A buffer for the stated size would be almost 2 GiB, far above it.
    EXPECT_LT(largestAllocation.load(), size_t{1} << 20) << id;
  }
}

// Bodies are read and shown a piece at a time: a dump's memory does not depend on the body's
// size, the lines across a piece's edge are whole, and the window works between the lines.
TEST(LargeBodies, AreDumpedInBoundedPieces) {
  // 1 MiB. The test takes this as the length of a piece, so that it can look at the lines on
  // either side of the first edge.
  constexpr size_t kPiece = size_t{1} << 20;
  std::string body;
  // 3 * 65536 lines of 16 bytes make exactly 3 MiB, so the body spans several pieces and each
  // piece ends at the end of a dump line.
  for (size_t line = 0; line < 3 * kPiece / 16; ++line) body += "0123456789abcdef";
  // Replaces 16 bytes by 16 others, so the length and the line boundaries stay, and the first line
  // of the second piece can be told from its neighbours.
  body.replace(kPiece, 16, "piece two begins");
  // Four bytes beyond the last full line check that the remainder still gets a line of its own.
  body += "tail";
  ScanRun run;
  run.host.showJunk = true;
  // Neither the recorded listing nor the file's bytes are the dump's.
  run.host.lines.reserve(3 * kPiece / 16 + 3);
  // Room for the chunk's line, 196608 full lines, the tail and the closing empty line. If the
  // vectors grew during the scan, their own blocks would exceed the limit checked below.
  run.host.offsets.reserve(3 * kPiece / 16 + 3);
  // The file is written before the maximum is cleared, as the chunk built here is itself a string
  // of more than 3 MiB. That is also why ScanFile is called directly, with the path of a finished
  // file.
  const std::string path = run.files.Write("junk.avi", Chunk("JUNK", body));
  largestAllocation = 0;
  run.scanner.ScanFile(path);
  const Lines& lines = run.host.lines;
  // An assertion, because the checks below index into the list and would read out of bounds if it
  // were shorter.
  ASSERT_EQ(lines.size(), 1 + 3 * kPiece / 16 + 1 + 1);
  // Index 0 is the chunk's line, so dump line n (from 0) is at n + 1. Index 65536 is then the last
  // line of the first piece.
  EXPECT_EQ(lines[kPiece / 16],
            F6(" 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66   0123456789abcdef"));
  // The first line of the second piece. A slip at the edge would show shifted or missing
  // characters here.
  EXPECT_EQ(lines[kPiece / 16 + 1],
            F6(" 70 69 65 63 65 20 74 77 6F 20 62 65 67 69 6E 73   piece two begins"));
  EXPECT_EQ(lines[lines.size() - 2], F6(" 74 61 69 6C" + Spaces(36) + "   tail"));
  EXPECT_EQ(lines.back(), "");
  // The body is longer than 3 MiB, so a limit of 2 MiB rules out a buffer that holds it whole.
  EXPECT_LT(largestAllocation.load(), 2 * kPiece);
  // Asks for more rounds of event handling than there are full dump lines, so handling events once
  // per piece or once per chunk would fail.
  EXPECT_GT(run.host.eventRounds, static_cast<int>(3 * kPiece / 16));
}

TEST(LargeBodies, TextIsReadUpToItsFirstZeroByte) {
  // The 64-bit type is needed before the shift: 3 << 29 is 1610612736, but the chunk's 8 header
  // bytes are added to it as a file size and the signed 32-bit range is not far off.
  constexpr int64_t kOneAndAHalfGiB = int64_t{3} << 29;
  ScanRun run;
  // A text of zeros in a sparse file: the line is empty, and one piece of it is read.
  largestAllocation = 0;
  const std::string sparse =
      run.files.WriteSparse("comment.avi", 8 + kOneAndAHalfGiB, 0,
                            Header("ICMT", static_cast<uint32_t>(kOneAndAHalfGiB)));
  // Checks the outcome as well as the lines: stopping at the first zero byte must not keep the
  // walk from passing over the rest of the body to its end.
  EXPECT_EQ(run.scanner.ScanFile(sparse).end, ScanEnd::Finished);
  EXPECT_EQ(Joined(run.host.lines), Joined({"00000000:       ICMT 1610612736", F6(""), ""}));
  // The text is said to be 1.5 GiB long, so staying below 2 MiB shows that the stated size is not
  // used for a buffer.
  EXPECT_LT(largestAllocation.load(), size_t{2} << 20);
  // A text longer than a piece, its zero byte in the second: the line holds it whole.
  const std::string text(3 << 19, 'x');
  // 3 << 19 is 1572864 characters, one and a half times 1 MiB, so no zero byte turns up in the
  // first piece and reading has to go on. The word after the zero must not appear in the line.
  const Lines& lines = run.List(Chunk("ICMT", text + '\0' + "hidden"));
  EXPECT_EQ(lines.at(1), F6(text));
}

// Nor do the bytes said to follow a record: the record is shown, the rest is a read error
// without the allocation, and the walk goes on to the chunk's end.
TEST(HugeSizes, AfterARecordAreNotAllocated) {
  // Just below 0x80000000, so it still fits a signed 32-bit count. From that size on, the main
  // header ends in a range check error instead, which is a different path and is covered further
  // down.
  constexpr uint32_t kHuge = 0x7FFF0000;
  const std::string videoHeader = Chunk("strh", "vids" + Zeros(52));
  const std::string audioHeader = Chunk("strh", "auds" + Zeros(52));
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The 100 zero bytes are more than the longest of these records (56 bytes), so each record can
  // be read in full and it is the rest of the body that the file does not hold.
  for (const Case& c : {Case{"avih", Header("avih", kHuge) + Zeros(100)},
                        Case{"strh", Header("strh", kHuge) + Zeros(100)},
                        Case{"strf vids", videoHeader + Header("strf", kHuge) + Zeros(100)},
                        Case{"strf auds", audioHeader + Header("strf", kHuge) + Zeros(100)}}) {
    // A new run for each case, so that the format decoder is chosen by the stream header in the
    // case's own bytes and not by one remembered from the case before.
    ScanRun run;
    largestAllocation = 0;
    const Lines& lines = run.List(c.bytes);
    // Guards the index size() - 2 below, which would wrap around for a listing of fewer than two
    // lines.
    ASSERT_GE(lines.size(), 2u) << c.name;
    // Counted from the end, because the number of field lines before the error differs from record
    // to record.
    EXPECT_EQ(lines[lines.size() - 2], F("Read error")) << c.name;
    EXPECT_EQ(lines.back(), "") << c.name;
    EXPECT_LT(largestAllocation.load(), size_t{1} << 20) << c.name;
  }
}

// Sizes that a decoder's count cannot hold end the walk with the platform's errors.
class DecoderArithmetic : public testing::TestWithParam<ArithmeticCase> {};

// In contrast to a read error, these cases expect an error message with the lines written so far:
// the chunk's own line stays and nothing follows it, not even the closing empty line.
TEST_P(DecoderArithmetic, EndsTheWalkWithTheFileClosed) {
  ExpectArithmeticError(GetParam());
}

// 0x80000000 is one more than a signed 32-bit count can hold, hence the range check errors. The
// overflows come from sums: 0xFFFFFFFF plus a padding byte is 2^32, and so is a body at 8 with
// 0xFFFFFFF8 bytes. The same JUNK size fails differently when it is shown, since the dump checks
// the size before any padding is added. 0x7FFFFFFF still fits, but one more does not.
INSTANTIATE_TEST_SUITE_P(
    Decoders, DecoderArithmetic,
    testing::Values(
        ArithmeticCase{"MainHeaderOf2GiB",
                       Header("avih", 0x80000000),
                       "Range check error",
                       {"00000000: avih 2147483648"}},
        ArithmeticCase{"JunkShownIsRangeChecked",
                       Header("JUNK", 0xFFFFFFFF),
                       "Range check error",
                       {"00000000:       JUNK 4294967295"},
                       true},
        ArithmeticCase{"JunkNotShownOverflowsWhenPadded",
                       Header("JUNK", 0xFFFFFFFF),
                       "Integer overflow",
                       {"00000000:       JUNK 4294967295"}},
        ArithmeticCase{"Idx1EndPastFourGiB",
                       Header("idx1", 0xFFFFFFF8) + Zeros(16),
                       "Integer overflow",
                       {"00000000:       idx1 4294967288 .. video/audio chunk index table"},
                       true},
        ArithmeticCase{"Idx1EntryOfA2GiBBody",
                       Header("idx1", 0x80000000) + Zeros(16),
                       "Range check error",
                       {"00000000:       idx1 2147483648 .. video/audio chunk index table"},
                       true},
        ArithmeticCase{"TextOfTheLargestCount",
                       Header("IART", 0x7FFFFFFF),
                       "Integer overflow",
                       {"00000000:       IART 2147483647"}}),
    [](const testing::TestParamInfo<ArithmeticCase>& info) {
      // The case's name becomes the test's suffix, so a failure names the decoder and size
      // concerned instead of a bare index.
      return std::string(info.param.name);
    });

// Failing file operations inside a decoder: its own line, and the walk ends unless the
// decoder was a dump.
class DecoderFaults : public testing::TestWithParam<ListingCase> {};

// Uses the same exact comparison as DecoderListings, with faults added to the case. The position
// limits are the end of what was read: 8 + 56 = 64 for the main header, 8 + 2 = 10 for two bytes,
// 8 + 16 = 24 for an index entry. A "FilePos error" stands at the chunk's own indentation, two
// columns left of a "Read error". Where the walk goes on, the listing has its closing empty line
// and the cause is None.
TEST_P(DecoderFaults, WriteTheirLine) {
  ExpectListing(GetParam());
}

// Each chunk here begins at 0 and its body at 8: a decoder's read takes in offset 8, and its
// position query comes at the end of what it read.
INSTANTIATE_TEST_SUITE_P(
    Decoders, DecoderFaults,
    testing::Values(
        ListingCase{.name = "MainHeaderRead",
                    .bytes = Chunk("avih", AviHeaderBody(1, 1, 0)),
                    .expected = {"00000000: avih 56", F("Read error")},
                    .options = kShowJunkAndIndex,
                    .faults = {.readCovering = 8},
                    .cause = ErrorLineCause::ReadError},
        ListingCase{.name = "MainHeaderPosition",
                    .bytes = Chunk("avih", AviHeaderBody(1, 1, 0)),
                    .expected = {"00000000: avih 56", "          FilePos error"},
                    .options = kShowJunkAndIndex,
                    .faults = {.positionFrom = 64},
                    .cause = ErrorLineCause::FilePosError},
        ListingCase{.name = "TextPosition",
                    .bytes = Chunk("IART", "ab"),
                    .expected = {"00000000:       IART 2", "                FilePos error"},
                    .options = kShowJunkAndIndex,
                    .faults = {.positionFrom = 10},
                    .cause = ErrorLineCause::FilePosError},
        ListingCase{.name = "HexDumpReadLetsTheWalkGoOn",
                    .bytes = Chunk("JUNK", "ab"),
                    .expected = {"00000000:       JUNK 2", F6("Read error"), ""},
                    .options = kShowJunkAndIndex,
                    .faults = {.readCovering = 8},
                    .cause = ErrorLineCause::None},
        ListingCase{.name = "HexDumpPositionLetsTheWalkGoOn",
                    .bytes = Chunk("JUNK", "ab"),
                    .expected = {"00000000:       JUNK 2", "                FilePos error", ""},
                    .options = kShowJunkAndIndex,
                    .faults = {.positionFrom = 10},
                    .cause = ErrorLineCause::None},
        ListingCase{.name = "IndexEntryPositionAfterItsLine",
                    .bytes = Chunk("idx1", IndexEntry("00dc", 0, 4, 1)),
                    .expected = {"00000000:       idx1 16 .. video/audio chunk index table",
                                 "00000008:         ckid: 00dc", "                FilePos error"},
                    .options = kShowJunkAndIndex,
                    .faults = {.positionFrom = 24},
                    .cause = ErrorLineCause::FilePosError}),
    ListingCaseName);

}  // namespace
