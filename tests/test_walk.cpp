// The chunk walk: dispatch, indentation, stepping, padding and how a walk ends.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "RiffBuilder.h"
#include "ScanTestSupport.h"
#include "WorkedExample.h"
#include "platform/Errors.h"

using namespace brisquen;

using namespace riff;
using Lines = std::vector<std::string>;

namespace {

// Each row of the table becomes one test: a name, the bytes of a file, and the lines the walk must
// list for them, including the closing line. A new case needs only a new row, with a name that no
// other row uses, as googletest refuses duplicates.
class WalkTable : public testing::TestWithParam<ListingCase> {};

TEST_P(WalkTable, ListsExactly) {
  ExpectListing(GetParam());
}

// A movi list with one chunk of odd size, used twice in SecondRiffOfFormAvix. The chunk takes 8
// header bytes, 7 of data and 1 of padding, 16 in all; with the 4 bytes of the list type that
// gives LIST 20. Inside a RIFF it gives 4 + 8 + 20 = 32, so the second RIFF starts at 8 + 32 = 40,
// which is 00000028.
const std::string kMovi = List("movi", Chunk("00dc", "1234567"));

// The last line tells how a walk ended. It is empty when the walk lands at or past the end of the
// file, and a read error when the bytes left are too few for an id or its size. Bytes that form no
// known id are stepped over one at a time. An odd size is listed as stored, but the next offset
// counts the padding: in OddSizeIsPadded, 0x134 + 8 + 7 + 1 = 0x144. In OpenDmlIndexChunks the
// fields account for 24 bytes, so a size of 28 leaves 4 extra.
INSTANTIATE_TEST_SUITE_P(
    Walk, WalkTable,
    testing::Values(
        ListingCase{"EmptyFile", "", {""}},
        ListingCase{"OneToThreeBytes", "RIF", {"          Read error"}},
        ListingCase{"NoKnownId", NoIdBytes(301), {"          Read error"}},
        ListingCase{"LowerCaseIds",
                    Chunk("riff", std::string("avi ") + Chunk("list", std::string("hdrl"))),
                    {"00000000:   riff 16", "00000008:     avi ", "0000000C:       list 4",
                     "00000014:         hdrl", ""}},
        ListingCase{"ZeroByteInIdIsStepped",
                    std::string("\0\0\0\x01", 4) + Chunk("JUNK", "ab"),
                    {"00000004:       JUNK 2", ""}},
        ListingCase{"OddSizeIsPadded",
                    Zeros(0x134) + Chunk("00dc", "1234567") + Chunk("01wb", "ab"),
                    {"00000134: 00dc 7 .. video chunk - compressed DIB",
                     "00000144: 01wb 2 .. audio chunk", ""}},
        ListingCase{"DataChunkIds",
                    Chunk("00db", "") + Chunk("01WB", "") + Chunk("xxPC", "") + Chunk("AbDc", ""),
                    {"00000000: 00db 0 .. video chunk - uncompressed DIB",
                     "00000008: 01WB 0 .. audio chunk", "00000010: xxPC 0 .. palette change",
                     "00000018: AbDc 0 .. video chunk - compressed DIB", ""}},
        ListingCase{"SizePastEndOfFile",
                    Header("00dc", 1000) + "abc",
                    {"00000000: 00dc 1000 .. video chunk - compressed DIB", ""}},
        ListingCase{
            "TrailingBytesAfterLastChunk",
            List("movi", "") + "xyzzy",
            {"00000000:       LIST 4", "00000008:       movi", "                Read error"}},
        ListingCase{"IdWithoutSize", "LIST", {"          Read error"}},
        ListingCase{
            "SecondRiffOfFormAvix",
            Riff("AVI ", kMovi) + Riff("AVIX", kMovi),
            {"00000000:   RIFF 32", "00000008:     AVI ", "0000000C:       LIST 20",
             "00000014:       movi", "00000018:       00dc 7 .. video chunk - compressed DIB",
             "00000028:         RIFF 32", "00000030:           AVIX", "00000034:       LIST 20",
             "0000003C:       movi", "00000040:       00dc 7 .. video chunk - compressed DIB", ""}},
        ListingCase{"InfoListAndRecLists",
                    List("INFO", Chunk("INAM", "Title") + Chunk("ICRD", "2026")) +
                        List("movi", List("rec ", Chunk("00dc", "ab"))),
                    {"00000000:       LIST 30", "0000000C:       INAM 5", "                  Title",
                     "0000001A:       ICRD 4", "00000026:       LIST 26", "0000002E:       movi",
                     "00000032:         LIST 14", "0000003A:           rec ",
                     "0000003E:           00dc 2 .. video chunk - compressed DIB", ""}},
        ListingCase{
            "StreamNameAndDataAreChunks",
            List("strl", Chunk("strd", "codec data") + Chunk("strn", std::string("Feedback\0", 9)) +
                             Chunk("JUNK", "")),
            {"00000000:       LIST 48", "00000008:         strl", "0000000C:         strd 10",
             "0000001E:         strn 9", "                    Feedback", "00000030:       JUNK 0",
             ""}},
        ListingCase{
            "OpenDmlIndexChunks",
            Chunk("indx", Zeros(24)) + Chunk("ix00", Zeros(24) + "00dc") + Chunk("02ix", Zeros(24)),
            {"00000000: indx 24 .. video/audio chunk index table",
             "            wLongsPerEntry: 0",
             "            bIndexSubType: 0",
             "            bIndexType: 0",
             "            nEntriesInUse: 0",
             "            dwChunkId: " + Zeros(4),
             "00000020: ix00 28 .. video/audio chunk index table",
             "            wLongsPerEntry: 0",
             "            bIndexSubType: 0",
             "            bIndexType: 0",
             "            nEntriesInUse: 0",
             "            dwChunkId: " + Zeros(4),
             "            extra bytes: 4",
             "00000044: 02ix 24 .. video/audio chunk index table",
             "            wLongsPerEntry: 0",
             "            bIndexSubType: 0",
             "            bIndexType: 0",
             "            nEntriesInUse: 0",
             "            dwChunkId: " + Zeros(4),
             ""}},
        ListingCase{"Idx1AtTheEndFinishes",
                    Chunk("idx1", Zeros(32)),
                    {"00000000:       idx1 32 .. video/audio chunk index table", ""}}),
    ListingCaseName);

// The parameter is the option to show the index table, so the same file is listed once with its
// entries and once without.
class WorkedExample : public testing::TestWithParam<bool> {};

TEST_P(WorkedExample, ListsEveryChunkAndField) {
  ScanRun run;
  // Set before List, which does the whole walk in one call.
  run.host.showIndexTable = GetParam();
  const std::string file = WorkedExampleFile();
  // The expected listing holds fixed offsets and sizes. If the built file changes length they no
  // longer apply, so the test stops here instead of reporting a long run of differing lines.
  ASSERT_EQ(file.size(), 5382u);
  // Compared as one text each, because googletest can then print a line-by-line diff where two
  // vectors would be printed whole.
  EXPECT_EQ(Joined(run.List(file)), Joined(WorkedExampleListing(GetParam())));
  // A line that starts with an offset (a chunk's, a list type's, an index entry's) carries it
  // as a number, which the window goes to; no other line has one.
  ASSERT_EQ(run.host.offsets.size(), run.host.lines.size());
  // One index serves both vectors, which the assertion on their sizes above makes valid.
  for (size_t i = 0; i < run.host.lines.size(); ++i) {
    const std::string& line = run.host.lines[i];
    SCOPED_TRACE(line);
    // The empty line has to be caught here too: it has no offset, and in the other branch stoull
    // would throw on an empty string. There the digits before the colon are read as hexadecimal,
    // so a line starting "0000003E:" must carry 62.
    if (line.empty() || line[0] == ' ')
      EXPECT_EQ(run.host.offsets[i], std::nullopt);
    else
      EXPECT_EQ(run.host.offsets[i], std::stoull(line.substr(0, line.find(':')), nullptr, 16));
  }
}

// Bool() yields false and then true, which gives two tests.
INSTANTIATE_TEST_SUITE_P(Walk, WorkedExample, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           // Without this function the tests would be named by number. Names must
                           // be unique and made of letters, digits and underscores.
                           return info.param ? "WithIndexTable" : "WithoutIndexTable";
                         });

// The platform's arithmetic errors end the walk at once: the lines so far stay, no closing
// line follows and the file is closed.
class ArithmeticErrors : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(ArithmeticErrors, EndTheWalkWithTheFileClosed) {
  ExpectArithmeticError(GetParam());
}

// The first size is odd, and adding the padding byte to 0xFFFFFFFF leaves 32 bits. The second is
// even, but 8 + 0xFFFFFFFA = 0x100000002 does too. The third, 0x80000000, is one more than a
// signed 32-bit number holds. In the last, the list would end at 8 + 8 + 0x7FFFFFF8 = 0x80000008,
// past the same limit. The first three list the failing chunk before the error; the list fails
// before its own line, so only JUNK is left.
INSTANTIATE_TEST_SUITE_P(
    Walk, ArithmeticErrors,
    testing::Values(ArithmeticCase{"UnpaddableSize",
                                   Chunk("JUNK", "") + Header("hdrx", 0xFFFFFFFF),
                                   "Integer overflow",
                                   {"00000000:       JUNK 0", "00000008:       hdrx 4294967295"}},
                    ArithmeticCase{"EndPastFourGiB",
                                   Header("00dc", 0xFFFFFFFA),
                                   "Integer overflow",
                                   {"00000000: 00dc 4294967290 .. video chunk - compressed DIB"}},
                    ArithmeticCase{"JumpPastTwoGiBInASmallFile",
                                   Header("00dc", 0x80000000),
                                   "Range check error",
                                   {"00000000: 00dc 2147483648 .. video chunk - compressed DIB"}},
                    ArithmeticCase{"TopLevelListEndingPastTwoGiB",
                                   Chunk("JUNK", "") + Header("LIST", 0x7FFFFFF8) + "movi",
                                   "Range check error",
                                   {"00000000:       JUNK 0"}}),
    [](const testing::TestParamInfo<ArithmeticCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
