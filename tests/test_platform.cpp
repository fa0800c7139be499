// The platform layer and the scanner's small pieces: formatting, the character set, checked
// arithmetic, padding, four-character codes and the buffered file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "TestFiles.h"
#include "decoders/FourCC.h"
#include "platform/ByteFile.h"
#include "platform/Charset1252.h"
#include "platform/DataExtents.h"
#include "platform/Errors.h"
#include "platform/FileFaults.h"
#include "platform/Format.h"
#include "platform/ShortCopy.h"
#include "scanner/LineForms.h"
#include "scanner/Padding.h"

using namespace brisquen;

namespace {

TEST(Format, HexAndDecimal) {
  std::string out;
  AppendHex8(out, 6699);
  AppendHex8(out, static_cast<uint32_t>(-1));
  AppendDecimal(out, 4294967295);
  AppendDecimal(out, -240);
  EXPECT_EQ(out, "00001A2BFFFFFFFF4294967295-240");
}

TEST(Format, EightHexDigitsInEveryPlace) {
  // Each digit, the 9 and A on either side of the letters, in each of the eight places.
  for (const uint32_t value : {0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u, 0x9A9A9A9Au,
                               0xA9A9A9A9u, 0u, 0xFFFFFFFFu, 0x0000000Fu, 0xF0000000u}) {
    char expected[9];
    std::snprintf(expected, sizeof expected, "%08X", value);
    char written[8];
    EXPECT_EQ(WriteHex(written, value, 8), written + 8);
    EXPECT_EQ(std::string_view(written, 8), expected) << expected;
  }
  char offset[16];
  EXPECT_EQ(std::string_view(offset, WriteHexAtLeast8(offset, 0x1A2B3C4D5ull)), "1A2B3C4D5");
}

TEST(Format, OneDecimalRoundsHalvesUp) {
  struct Case {
    uint64_t numerator, denominator;
    const char* text;
  };
  for (const Case& c :
       {Case{1000000, 40000, "25.0"}, Case{1000000, 33367, "30.0"}, Case{1000000, 32000, "31.3"},
        Case{1000000, 256, "3906.3"}, Case{1000000, 4000000, "0.3"},
        Case{1000000, 4294967295, "0.0"}, Case{8 * 4294967295ull, 1000, "34359738.4"},
        Case{56, 1000, "0.1"}, Case{1000000, 1, "1000000.0"}})
    EXPECT_EQ(FormatFixed1(c.numerator, c.denominator, '.'), c.text)
        << c.numerator << " / " << c.denominator;
  EXPECT_EQ(FormatFixed1(25, 1, ','), "25,0");
}

TEST(Format, TrimAndCompare) {
  EXPECT_EQ(TrimControl(std::string_view("\0 \t a b \r\n ", 11)), "a b");
  EXPECT_EQ(TrimControl(" \x01 "), "");
  EXPECT_EQ(TrimControl("\x7F"
                        "x\xA0"),
            "\x7F"
            "x\xA0");
  EXPECT_TRUE(SameTextAscii("Riff", "RIFF"));
  EXPECT_FALSE(SameTextAscii("\xE9t\xE9", "\xC9T\xC9"));  // only ASCII letters fold
}

TEST(Charset, Windows1252WithEveryByteACharacter) {
  EXPECT_EQ(Cp1252ToUnicode(0x41), u'A');
  EXPECT_EQ(Cp1252ToUnicode(0x80), u'\u20AC');
  EXPECT_EQ(Cp1252ToUnicode(0x9F), u'\u0178');
  for (const unsigned char unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
    EXPECT_EQ(Cp1252ToUnicode(unassigned), char16_t{unassigned});
  EXPECT_EQ(Cp1252ToUnicode(0xFF), u'\u00FF');
}

TEST(Charset, LinesAreCutAtTheFirstZero) {
  const std::string line("ab\x80\xE9\0hidden", 11);
  EXPECT_EQ(LineToQString(line), QString::fromUtf8("ab\u20AC\u00E9"));
  std::string utf8;
  AppendLineAsUtf8(utf8, line);
  EXPECT_EQ(utf8, "ab\u20AC\u00E9");
  utf8.clear();
  AppendLineAsUtf8(utf8, "\x01\x1F\x7F\x90");
  EXPECT_EQ(utf8, "\x01\x1F\x7F\xC2\x90");  // other control characters stay as they are
  // The closing line is an empty view without data, as a default LinePieces holds it.
  utf8.clear();
  AppendLineAsUtf8(utf8, std::string_view());
  EXPECT_EQ(utf8, "");
  EXPECT_EQ(LineToQString(std::string_view()), QString());
}

TEST(Charset, ShortLinesAreWrittenAsLongOnesAre) {
  // Lines of every length about the short path's, with a byte that is not its own UTF-8 (a zero,
  // a letter of the upper half) in every place, or none: the two writers agree byte for byte.
  for (size_t length = 0; length <= 40; ++length) {
    for (const char odd : {'\0', '\xE9', '\x80'}) {
      for (size_t place = 0; place <= length; ++place) {
        std::string line(length, 'a');
        for (size_t i = 0; i < length; ++i) line[i] = static_cast<char>('!' + i);
        if (place < length) line[place] = odd;
        std::string slow(Utf8Room(length), '#'), fast(Utf8Room(length), '#');
        slow.resize(static_cast<size_t>(WriteLineAsUtf8(slow.data(), line) - slow.data()));
        fast.resize(static_cast<size_t>(WriteShortLineAsUtf8(fast.data(), line) - fast.data()));
        EXPECT_EQ(fast, slow) << length << " " << place;
      }
    }
  }
}

TEST(ShortCopy, CopiesExactlyTheBytesGiven) {
  for (size_t count = 0; count <= 70; ++count) {
    std::string from(count, '\0');
    for (size_t i = 0; i < count; ++i) from[i] = static_cast<char>('A' + i % 26);
    std::string to(count + 2, '#');  // a byte on either side that must stay
    EXPECT_EQ(CopyShort(to.data() + 1, from.data(), count), to.data() + 1 + count);
    EXPECT_EQ(to, "#" + from + "#") << count;
  }
}

TEST(Errors, BoxTextEndsWithOneFullStop) {
  EXPECT_EQ(ErrorBoxText(ERangeError().what()), "Range check error.");
  EXPECT_EQ(ErrorBoxText(EIntOverflow().what()), "Integer overflow.");
  EXPECT_EQ(ErrorBoxText("Done."), "Done.");
}

TEST(Padding, RoundsUpToEven) {
  for (const auto& [size, padded] :
       std::initializer_list<std::pair<uint32_t, uint32_t>>{{0, 0},
                                                            {1, 2},
                                                            {18, 18},
                                                            {56, 56},
                                                            {4294967293u, 4294967294u},
                                                            {4294967294u, 4294967294u}})
    EXPECT_EQ(PaddedSize(size), padded) << size;
  EXPECT_THROW(PaddedSize(4294967295u), EIntOverflow);
}

TEST(FourCC, KeepsFileOrderAndZeroBytes) {
  EXPECT_EQ(FourCCToStr(0x20495641), "AVI ");
  EXPECT_EQ(FourCCToStr(0x73646976), "vids");
  EXPECT_EQ(FourCCToStr(0), std::string(4, '\0'));
}

TEST(LineForms, ChunkLineAndIndent) {
  LineForms line;
  EXPECT_EQ(line.Chunk(12, 6, "LIST", 294, "").ToString(), "0000000C:       LIST 294");
  EXPECT_EQ(line.Chunk(0, 0, "RIFF", 4294967295u, " .. x").ToString(),
            "00000000: RIFF 4294967295 .. x");
  EXPECT_EQ(line.IndexEntry(0x1000, 2, 0, 0x63643030).ToString(), "00001000:     ckid: 00dc");
  // Offsets past 4 GiB take the digits they need; below, always eight.
  EXPECT_EQ(line.Header(0x100000000, 0, "movi").ToString(), "100000000: movi");
  EXPECT_EQ(line.Header(0xFFFFFFFFFFFFFFFF, 0, "x").ToString(), "FFFFFFFFFFFFFFFF: x");
}

class ByteFileTest : public testing::Test {
 protected:
  TestFiles files;
  TByteFile file;
};

TEST_F(ByteFileTest, ReadsAcrossItsWindowAndSeeksPastTheEnd) {
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(file.Open(files.Write("f", bytes)));
  char buffer[8];
  ASSERT_TRUE(file.Seek(65534));
  ASSERT_EQ(file.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), bytes.substr(65534, 4));
  EXPECT_EQ(file.Position(), 65538);
  ASSERT_TRUE(file.Seek(65535));  // back inside the window that was just read
  ASSERT_EQ(file.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), bytes.substr(65535, 4));
  std::string big(100000, '\0');
  EXPECT_EQ(file.Read(big.data(), 100000), 100000);
  EXPECT_EQ(big, bytes.substr(65539, 100000));

  ASSERT_TRUE(file.Seek(199998));
  EXPECT_EQ(file.Read(buffer, 4), 2);
  EXPECT_TRUE(file.Eof());
  EXPECT_TRUE(file.Seek(300000));
  EXPECT_EQ(file.Position(), 300000);
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(file.Read(buffer, 4), 0);
  EXPECT_FALSE(file.Seek(-1));
}

TEST_F(ByteFileTest, ReadAfterSmallReadsFarApartGetsAllItAsksFor) {
  // Headers of large chunks: each fill of the window buys a few bytes, so the next is small.
  std::string bytes(1 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
  ASSERT_TRUE(file.Open(files.Write("f", bytes)));
  char header[8];
  for (const int64_t at : {0, 200000, 400000, 600000}) {
    ASSERT_TRUE(file.Seek(at));
    ASSERT_EQ(file.Read(header, 8), 8);
  }
  std::string body(20000, '\0');
  EXPECT_EQ(file.Read(body.data(), 20000), 20000);
  EXPECT_TRUE(body == bytes.substr(600008, 20000));
}

TEST_F(ByteFileTest, HeadersALittleApartAfterSmallFillsAreReadAsTheyStand) {
  // After jumps far apart have made the fills small, a walk over chunks a little larger than a
  // fill reads each next header just past the window: the fills grow again, and every read
  // still gets the bytes at its place, up to the file's end.
  std::string bytes(300007, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 251);
  ASSERT_TRUE(file.Open(files.Write("f", bytes)));
  for (const int64_t step : {600, 2300, 4095, 4096, 4700, 9000}) {
    char header[12];
    for (const int64_t at : {0, 100000, 200000}) {
      ASSERT_TRUE(file.Seek(at));
      ASSERT_EQ(file.Read(header, 8), 8);
    }
    for (int64_t at = 200000 + step; at < static_cast<int64_t>(bytes.size()); at += step) {
      ASSERT_TRUE(file.Seek(at));
      const int64_t wanted = std::min<int64_t>(12, static_cast<int64_t>(bytes.size()) - at);
      ASSERT_EQ(file.Read(header, 12), wanted) << step << " " << at;
      ASSERT_EQ(std::string_view(header, static_cast<size_t>(wanted)),
                std::string_view(bytes).substr(static_cast<size_t>(at), 12))
          << step << " " << at;
    }
  }
}

TEST_F(ByteFileTest, SeesTheFileGrow) {
  const std::string path = files.Write("f", "abcd");
  ASSERT_TRUE(file.Open(path));
  ASSERT_TRUE(file.Seek(4));
  EXPECT_TRUE(file.Eof());
  std::ofstream(path, std::ios::app) << "efgh";
  EXPECT_FALSE(file.Eof());
  char buffer[4];
  EXPECT_EQ(file.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "efgh");
}

TEST_F(ByteFileTest, ClosedFileIsAtItsEnd) {
  EXPECT_TRUE(file.Eof());
  char buffer[4];
  EXPECT_EQ(file.Read(buffer, 4), -1);
  EXPECT_EQ(file.Position(), -1);
  file.Close();  // closing twice does nothing
  EXPECT_FALSE(file.Open(files.PathOf("missing")));
  EXPECT_FALSE(FileExists(files.PathOf("missing")));
  EXPECT_FALSE(FileExists(files.PathOf("")));  // a directory
}

// The reasons in full are the command line's to show (test_cli); here, what a success leaves.
TEST_F(ByteFileTest, SaysWhyItCannotOpenUntilAnOpenSucceeds) {
  std::string why;
  EXPECT_FALSE(FileExists(files.PathOf("missing"), &why));
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_TRUE(FileExists(files.Write("f", "x"), &why));
  EXPECT_EQ(file.OpenFailure(), "");
  EXPECT_FALSE(file.Open("/dev/null"));
  EXPECT_EQ(file.OpenFailure(), "Is a character device, not a regular file");
  ASSERT_TRUE(file.Open(files.PathOf("f")));
  EXPECT_EQ(file.OpenFailure(), "");
}

// Planned while the window already holds the bytes: a fault is met there all the same.
TEST_F(ByteFileTest, FaultsFailTheFirstCallAtTheirOffsetOnce) {
  ASSERT_TRUE(file.Open(files.Write("f", "abcdefgh")));
  char buffer[4];
  ASSERT_EQ(file.Read(buffer, 1), 1);
  ASSERT_TRUE(file.Seek(0));
  FileFaults faults{.readCovering = 5, .positionFrom = 6, .positionsLetThrough = 1, .seekFrom = 6};
  file.SetFaults(&faults);
  EXPECT_EQ(file.Read(buffer, 4), 4);  // 0 to 3 stop short of 5
  EXPECT_TRUE(file.Seek(4));
  EXPECT_EQ(file.Position(), 4);
  EXPECT_EQ(file.Read(buffer, 4), -1);  // 4 to 7 take in 5
  EXPECT_EQ(file.Position(), 4);
  EXPECT_EQ(file.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "efgh");
  EXPECT_EQ(file.Position(), 8);  // the one query let through
  EXPECT_EQ(file.Position(), -1);
  EXPECT_EQ(file.Position(), 8);
  EXPECT_FALSE(file.Seek(0));
  EXPECT_EQ(file.Position(), 8);
  EXPECT_TRUE(file.Seek(0));
  EXPECT_TRUE(faults.readFailed && faults.positionFailed && faults.seekFailed);
  EXPECT_EQ(faults.reads, 3);
}

}  // namespace

// Under CTest every test process keeps its settings and its file dialogs' history in the build
// tree, so that a run of the tests leaves the user's own settings as they were.
TEST(TestProcesses, KeepTheirSettingsOutOfTheUsersHome) {
  if (std::getenv("XDG_CONFIG_HOME") == nullptr) GTEST_SKIP() << "not run by CTest";
  const QString privateHome = QStringLiteral(BRISQUEN_TEST_HOME);
  for (const QString& place :
       {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName(),
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brisquen"),
                  QStringLiteral("Brisquen"))
            .fileName()}) {
    EXPECT_TRUE(place.startsWith(privateHome)) << place.toStdString();
  }
}

// Where a sparse file holds data: from the file system's map on ext4 and the like, from
// SEEK_DATA on tmpfs. Space allocated but not written is a hole, unless the page cache holds
// what was just written into it (as while the kernel writes a new file back).
TEST(DataExtents, FindsTheDataBetweenHolesAndInAllocatedSpace) {
  constexpr off_t kBlock = 4096;
  const TestFiles files;
  const std::vector<std::string> folders = {files.PathOf(""), "/dev/shm"};
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    char name[] = "brisquen-extents-XXXXXX";
    const std::string pattern = folder + "/" + name;
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    const int fd = mkstemp(path.data());
    if (fd < 0) continue;  // no such folder here
    unlink(path.data());
    const std::string block(kBlock, 'x');
    ASSERT_EQ(pwrite(fd, block.data(), kBlock, 0), kBlock);
    (void)fallocate(fd, 0, 64 * kBlock, 16 * kBlock);  // where the file system can
    ASSERT_EQ(pwrite(fd, block.data(), kBlock, 72 * kBlock), kBlock);
    ASSERT_EQ(pwrite(fd, block.data(), kBlock, 200 * kBlock), kBlock);
    ASSERT_EQ(ftruncate(fd, 300 * kBlock), 0);

    DataExtents extents(fd);
    std::vector<std::pair<off_t, off_t>> found;
    for (uint64_t offset = 0, end = 300 * kBlock; offset < end;) {
      uint64_t data = 0, hole = 0;
      extents.Next(offset, end, data, hole);
      if (data == end) break;
      ASSERT_LT(data, hole);
      ASSERT_GE(data, offset);
      found.emplace_back(data / kBlock, hole / kBlock);
      offset = hole;
    }
    const std::vector<std::pair<off_t, off_t>> expected = {{0, 1}, {72, 73}, {200, 201}};
    EXPECT_EQ(found, expected);
    close(fd);
  }
}
