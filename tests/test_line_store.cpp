// The output box's line store without a window: lines kept in pieces, the budget that makes it
// refuse a line and the reserve that takes the line saying so, finding text in the pieces, and
// writing lines to a file.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cctype>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "outputbox/LineSearch.h"
#include "outputbox/LineStore.h"
#include "outputbox/LinesToFile.h"
#include "platform/Charset1252.h"

namespace {

using Lines = std::vector<std::string>;

std::string ReadFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return "(unreadable)";
  return file.readAll().toStdString();
}

// A packed text: each byte spelt out as three letters, so the text is three times its bytes.
char* SpellOut(const unsigned char* bytes, size_t count, char* out) {
  for (size_t i = 0; i < count; ++i)
    for (int repeat = 0; repeat < 3; ++repeat) *out++ = static_cast<char>(bytes[i]);
  return out;
}

TEST(LineStore, KeepsAPackedTextAsItsBytesAndSpellsItOut) {
  LineStore plain, packed;
  const unsigned char bytes[] = {'a', 'b', 0, 'c'};
  const LinePieces line{"0000001C:", 3, std::string_view("aaabbb\0\0\0ccc", 12),
                        PackedText{SpellOut, bytes, sizeof bytes}};
  for (int i = 0; i < 1000; ++i) {
    plain.Add({line.lead, line.spaces, line.text});
    packed.Add(line);
  }
  EXPECT_EQ(packed[999].ToString(), plain[999].ToString());
  EXPECT_EQ(packed[999].Shown().ToString(), "0000001C:   aaabbb");
  // A copy of a line keeps its spelt-out text when the original is gone.
  const auto copied = [&] {
    const StoredLine original = packed[5];
    return StoredLine(original);
  }();
  EXPECT_EQ(copied.text, line.text);
}

TEST(LineStore, KeepsEveryLineByteForByteAcrossBlocks) {
  // Lengths that vary, empty lines, zeros, and one line far longer than a block, with enough
  // bytes in all that the store starts several blocks.
  Lines lines;
  for (size_t i = 0; i < 40000; ++i) {
    std::string line(i * 37 % 211, static_cast<char>('a' + i % 26));
    if (i % 101 == 0) line += std::string("\0after zero", 11);
    lines.push_back(line);
    if (i == 20000) lines.push_back(std::string(3 << 20, '\xE9'));
    if (i == 20001) lines.push_back("");
  }
  LineStore store;
  size_t longestShown = 0;
  for (const std::string& line : lines) {
    store.Add({{}, 0, line});
    longestShown = std::max(longestShown, ShownPart(line).size());
  }
  ASSERT_EQ(store.Count(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    ASSERT_EQ(store[i].ToString(), lines[i]) << "line " << i;
  EXPECT_EQ(store.LongestShownLength(), longestShown);
  EXPECT_EQ(store.LongestShownLength(), size_t{3} << 20);

  store.Clear();
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_EQ(store.LongestShownLength(), 0u);
  store.Add({{}, 0, "again"});
  EXPECT_EQ(store[0].ToString(), "again");
}

TEST(LineStore, AShownPartEndsAtTheFirstZero) {
  const struct {
    std::string line;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {std::string("\0hidden", 7), ""},
      {std::string("ab\0c\0d", 6), "ab"},
      {"\x80\x9F\xFF", "\x80\x9F\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownPart(c.line), c.shown);
}

TEST(LineStorePieces, KeepsLeadSpacesAndTextAsGiven) {
  const std::string zero("ab\0cd", 5);
  const std::string longText(300, 'q');
  const std::vector<LinePieces> lines = {
      {"00000000:", 7, "RIFF 1024 AVI "},
      {{}, 0, ""},
      {"100000000:", 131072, "hdrl"},
      {{}, 12, zero},
      {"x", 0, "\x80\xE9\xFF"},
      {{}, size_t{1} << 40, "far"},
      {{}, 0, longText},
  };
  LineStore store;
  for (const LinePieces& line : lines) store.Add(line);
  ASSERT_EQ(store.Count(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(store[i].lead, lines[i].lead);
    EXPECT_EQ(store[i].spaces, lines[i].spaces);
    EXPECT_EQ(store[i].text, lines[i].text);
  }
  EXPECT_EQ(store[3].Shown().Length(), 14u);  // cut at the zero
  EXPECT_EQ(store[3].Shown().text, "ab");
  EXPECT_EQ(store.LongestShownLength(), (size_t{1} << 40) + 3);
}

// Each line's offset is kept beside it; a lead that spells the offset is kept as the number and
// given back spelt out as it came, in a copy of the line too.
TEST(LineStorePieces, KeepsEachLinesOffsetAndGivesItsLeadBackAsItCame) {
  const unsigned char packedBytes[] = {'a', 'b'};
  const std::vector<LinePieces> lines = {
      {"00000000:", 1, "RIFF 1000 AVI ", {}, 0x0},
      {"100000018:", 7, "ix00 24", {}, 0x100000018},
      {"FFFFFFFFFFFFFFFF:", 1, "JUNK 8", {}, UINT64_MAX},
      {"00000100:", 9, "aaabbb", PackedText{SpellOut, packedBytes, sizeof packedBytes}, 0x100},
      {"0C:", 4, "LIST", {}, 0xC},  // a lead that is not the offset spelt out is kept as it is
      {"0000000C:", 4, "LIST"},
      {{}, 12, "dwFlags: 0"},
  };
  LineStore store;
  for (const LinePieces& line : lines) store.Add(line);
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(store.OffsetOf(i), lines[i].offset);
    const StoredLine copied = [&] {
      const StoredLine original = store[i];
      EXPECT_EQ(original.offset, lines[i].offset);
      return StoredLine(original);
    }();
    EXPECT_EQ(copied.lead, lines[i].lead);
    EXPECT_EQ(copied.ToString(), lines[i].ToString());
  }
}

// How many lines of a listing a block holds: a lead kept as its offset costs fewer bytes than
// its digits, not more.
size_t LinesInABlock(const LinePieces& line) {
  LineStore store;
  store.SetByteBudget(size_t{4} << 20);  // a block and an index page
  try {
    for (;;) store.Add(line);
  } catch (const std::bad_alloc&) {
  }
  return store.Count();
}

TEST(LineStorePieces, ALeadKeptAsItsOffsetTakesFewerBytesThanItsDigits) {
  const size_t asDigits = LinesInABlock({"0001A2B0:", 5, "00dc 4096"});
  const size_t asOffset = LinesInABlock({"0001A2B0:", 5, "00dc 4096", {}, 0x1A2B0});
  // Each line: a byte that says how it is kept, one for the spaces and nine of text; then nine
  // bytes of digits and colon, or three of the number.
  EXPECT_EQ(asDigits, (size_t{2} << 20) / (2 + 9 + 9));
  EXPECT_EQ(asOffset, (size_t{2} << 20) / (2 + 9 + 3));
}

TEST(LineStorePieces, HandsOutAnyRunOfColumns) {
  const LinePieces line{"0C:", 4, "LIST"};  // "0C:    LIST"
  const struct {
    size_t from, to;
    std::string columns;
  } cases[] = {
      {0, 11, "0C:    LIST"}, {0, 2, "0C"},   {2, 5, ":  "}, {4, 6, "  "},
      {5, 9, "  LI"},         {8, 11, "IST"}, {11, 11, ""},  {3, 7, "    "},
  };
  for (const auto& c : cases) {
    std::string got;
    line.AppendColumns(got, c.from, c.to);
    EXPECT_EQ(got, c.columns) << c.from << ".." << c.to;
    for (size_t column = c.from; column < c.to; ++column)
      EXPECT_EQ(line.At(column), c.columns[column - c.from]);
  }
}

// The listing of a file of repeated list types: the indentation grows by two spaces a line.
size_t BytesOfListing(size_t lines, bool indentationGrows) {
  LineStore store;
  for (size_t i = 0; i < lines; ++i) store.Add({"0000000C:", indentationGrows ? 2 * i : 2, "hdrl"});
  return store.BytesHeld();
}

TEST(LineStorePieces, AHugeIndentationCostsNoMoreThanASmallOne) {
  // 16,384 lines indented up to 32,766 spaces: spelt out, half a gigabyte.
  const size_t growing = BytesOfListing(16384, true);
  EXPECT_EQ(growing, BytesOfListing(16384, false));
  EXPECT_LE(growing, size_t{4} << 20);  // a block and an index page
}

TEST(LineStoreBudget, RefusesALineWholeAndTheReserveTakesTheLastOne) {
  LineStore store;
  store.SetByteBudget(8 << 20);  // three blocks and an index page
  const std::string text(1000, 't');
  size_t taken = 0;
  try {
    for (;; ++taken) store.Add({"00000000:", 3, text});
  } catch (const std::bad_alloc&) {
  }
  ASSERT_GT(taken, 2000u);
  EXPECT_EQ(store.Count(), taken);
  EXPECT_LE(store.BytesHeld(), size_t{8} << 20);
  EXPECT_EQ(store[taken - 1].text, text);  // the lines before stay whole

  ASSERT_TRUE(store.AddFromReserve({{}, 10, "could not get memory"}));
  EXPECT_EQ(store.Count(), taken + 1);
  EXPECT_EQ(store[taken].ToString(), "          could not get memory");
  EXPECT_EQ(store[taken - 1].text, text);
  EXPECT_THROW(store.Add({{}, 0, text}), std::bad_alloc);

  // Cleared, it takes lines again up to the budget, and has its reserve back.
  store.Clear();
  for (size_t i = 0; i < taken; ++i) store.Add({"00000000:", 3, text});
  EXPECT_THROW(store.Add({{}, 0, text}), std::bad_alloc);
  EXPECT_TRUE(store.AddFromReserve({{}, 10, "could not get memory"}));
}

struct SearchCase {
  const char* what;
  LinePieces line;
  const char* text;
  bool forward;
  std::optional<size_t> found;
  size_t from = 0;
  size_t to = SIZE_MAX;
  // The case's name in the test's line, not a dump of its bytes.
  friend void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.what; }
};

class LineSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(LineSearchTest, FindsTheFirstOrLastStartInTheShownLine) {
  const SearchCase& c = GetParam();
  const LineSearch search(QString::fromUtf8(c.text));
  EXPECT_EQ(search.Find(c.line.Shown(), c.from, c.to, c.forward), c.found);
}

constexpr size_t kWide = 100000;
const std::string kZeroText("JUNK\0hdrl", 9);

INSTANTIATE_TEST_SUITE_P(
    Cases, LineSearchTest,
    testing::ValuesIn(std::vector<SearchCase>{
        {"in the lead", {"0000001C:", 3, "hdrl"}, "001c", true, 4},
        {"from the lead into the spaces", {"0000001C:", 3, "hdrl"}, "C:  ", true, 7},
        {"from the spaces into the text", {"0C:", kWide, "hdrl"}, "  HDRL", true, 3 + kWide - 2},
        {"from the lead across all spaces", {"0C:", 3, "hdrl"}, ":   h", true, 2},
        {"spaces only, first", {"0C:", kWide, "hdrl"}, "   ", true, 3},
        {"spaces only, last", {"0C:", kWide, "hdrl"}, "   ", false, 3 + kWide - 3},
        {"spaces only, from a column", {"0C:", kWide, "x"}, "  ", true, 500, 500},
        {"more spaces than the run has", {"0C:", 2, "hdrl"}, "   ", true, std::nullopt},
        {"in the text, first", {"0C:", 6, "strl strl"}, "strl", true, 9},
        {"in the text, last", {"0C:", 6, "strl strl"}, "strl", false, 14},
        {"backwards before a column", {"0C:", 6, "strl strl"}, "strl", false, 9, 0, 14},
        {"forwards from a column", {"0C:", 6, "strl strl"}, "strl", true, 14, 10},
        {"not past the end", {"0C:", 6, "strl strl"}, "strl ", true, 9},
        {"longer than the line", {"0C:", 1, "ab"}, "0C: abc", true, std::nullopt},
        {"case of letters ignored", {{}, 12, "Caf\xC9 \x8A"}, "CAF\u00E9 \u0161", true, 12},
        {"not after a zero", {{}, 4, kZeroText}, "hdrl", true, std::nullopt},
        {"a character no line holds", {{}, 0, "a\xE2\x82\xAC"}, "\u20AD", true, std::nullopt},
        {"empty text", {{}, 0, "abc"}, "", true, std::nullopt},
    }),
    [](const auto& info) {
      std::string name;
      for (const char c : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

class LinesToFileTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const LinePieces& line : std::vector<LinePieces>{
             {"00000000:", 1, "RIFF 10"}, {{}, 3, "caf\xE9\x80"}, {{}, 4, kZeroText}, {{}, 0, ""}})
      store.Add(line);
  }
  std::string PathOf(const char* name) const { return dir.filePath(name).toStdString(); }

  QTemporaryDir dir;
  LineStore store;
};

TEST_F(LinesToFileTest, WritesTheColumnsBetweenTwoPlacesInUtf8) {
  const struct {
    TTextPos from, to;
    std::string written;
  } cases[] = {
      {{0, 0}, {3, 0}, "00000000: RIFF 10\n   caf\xC3\xA9\xE2\x82\xAC\n    JUNK\n\n"},
      {{0, 10}, {1, 4}, "RIFF 10\n   c\n"},
      {{2, 2}, {2, 6}, "  JU\n"},
  };
  for (const auto& c : cases) {
    const std::string path = PathOf("out.txt");
    const SaveOutcome outcome = SaveLinesAsUtf8(store, c.from, c.to, path, {});
    EXPECT_EQ(outcome.result, SaveOutcome::Saved) << outcome.error;
    EXPECT_EQ(ReadFile(path), c.written);
  }
  const LineStore empty;
  const std::string path = PathOf("empty.txt");
  EXPECT_EQ(SaveLinesAsUtf8(empty, {}, {}, path, {}).result, SaveOutcome::Saved);
  EXPECT_EQ(ReadFile(path), "");
}

TEST_F(LinesToFileTest, AFailureIsReportedAndACancelLeavesTheFileAsItWas) {
  SaveOutcome outcome = SaveLinesAsUtf8(store, {}, {3, 0}, PathOf("no/such/folder/x.txt"), {});
  EXPECT_EQ(outcome.result, SaveOutcome::Failed);
  EXPECT_FALSE(outcome.error.empty());

  if (QFile::exists("/dev/full")) {
    outcome = SaveLinesAsUtf8(store, {}, {3, 0}, "/dev/full", {});
    EXPECT_EQ(outcome.result, SaveOutcome::Failed);
    EXPECT_NE(outcome.error.find("space"), std::string::npos) << outcome.error;
  }

  // Long enough to be written in several pieces; the cancel comes after the first.
  LineStore big;
  for (int i = 0; i < 100000; ++i) big.Add({"00000000:", 40, "a line of the listing"});
  const std::string path = PathOf("kept.txt");
  {
    QFile old(QString::fromStdString(path));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old text\n");
  }
  size_t calls = 0;
  outcome = SaveLinesAsUtf8(big, {}, {big.Count() - 1, 0}, path, [&](size_t written) {
    EXPECT_GT(written, 0u);
    return ++calls < 2;
  });
  EXPECT_EQ(outcome.result, SaveOutcome::Cancelled);
  EXPECT_EQ(calls, 2u);
  EXPECT_EQ(ReadFile(path), "the old text\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.txt"});
}

TEST_F(LinesToFileTest, AFullFileSystemIsNamedAndTheReplacedFileKeepsItsTextAndPermissions) {
  const std::string path = PathOf("kept.txt");
  {
    QFile old(QString::fromStdString(path));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old text\n");
  }
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  LineStore big;
  for (int i = 0; i < 100000; ++i) big.Add({"00000000:", 40, "a line of the listing"});

  // A file system that fills up after 64 KiB, as a limit on the size of the files this
  // process writes makes it (no mount needed): the save fails part way through a piece.
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  small.rlim_cur = 64 << 10;
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const SaveOutcome full = SaveLinesAsUtf8(big, {}, {big.Count() - 1, 0}, path, {});
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(full.result, SaveOutcome::Failed);
  EXPECT_EQ(full.error, std::strerror(EFBIG));
  EXPECT_EQ(ReadFile(path), "the old text\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.txt"});

  // Saved through a link, the file it leads to is replaced and the link stays.
  const std::string link = PathOf("link.txt");
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  const SaveOutcome saved = SaveLinesAsUtf8(store, {}, {0, 5}, link, {});
  EXPECT_EQ(saved.result, SaveOutcome::Saved) << saved.error;
  EXPECT_EQ(ReadFile(path), "00000\n");
  struct stat linkEntry {};
  ASSERT_EQ(::lstat(link.c_str(), &linkEntry), 0);
  EXPECT_TRUE(S_ISLNK(linkEntry.st_mode));
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

}  // namespace
