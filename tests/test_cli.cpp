// brisquen-list as a user runs it: options, exit status, standard error, and a listing that
// equals the window's, in UTF-8 with each line cut at its first zero byte.

#include <gtest/gtest.h>

#include <QProcess>

#include "GoldenFiles.h"
#include "RiffBuilder.h"
#include "ScanTestSupport.h"
#include "TestFiles.h"
#include "WorkedExample.h"

using namespace brisquen;

using namespace riff;

namespace {

struct ListRun {
  int status;
  std::string out;
  std::string err;
};

ListRun ListWith(const QStringList& arguments) {
  QProcess process;
  process.start(BRISQUEN_LIST, arguments);
  process.waitForFinished(60000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

TEST(CommandLine, WorkedExampleAsTheWindowListsIt) {
  TestFiles files;
  const std::string path = files.Write("example.avi", WorkedExampleFile());
  for (const bool index : {false, true}) {
    const ListRun run = ListWith(index ? QStringList{"--index", Q(path)} : QStringList{Q(path)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, RenderedAsText(WorkedExampleListing(index)));
    EXPECT_EQ(run.err, "");
  }
}

class CommandLineGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(CommandLineGolden, PrintsTheCheckedListing) {
  QStringList arguments;
  if (GetParam().showJunk) arguments << "--junk";
  if (GetParam().showIndexTable) arguments << "--index";
  arguments << Q(DataPath(GetParam().file));
  const ListRun run = ListWith(arguments);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, ReadWhole(DataPath(GetParam().golden)));
}

INSTANTIATE_TEST_SUITE_P(Ffmpeg, CommandLineGolden, testing::ValuesIn(kGoldenCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                           return TestNameOf(info.param);
                         });

struct StatusCase {
  const char* name;
  std::string bytes;      // the file to list, if any
  QStringList arguments;  // FILE stands for its path
  int status;
  std::string out;
  std::string errStart;
  friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLineStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(CommandLineStatus, EndsAsDocumented) {
  TestFiles files;
  const QString path = Q(files.Write("f.avi", GetParam().bytes));
  QStringList arguments = GetParam().arguments;
  arguments.replaceInStrings("FILE", path);
  const ListRun run = ListWith(arguments);
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_EQ(run.out.substr(0, GetParam().out.size()), GetParam().out);
  if (GetParam().out.find("Usage") != 0) {
    EXPECT_EQ(run.out.size(), GetParam().out.size());
  }
  EXPECT_EQ(run.err.substr(0, GetParam().errStart.size()), GetParam().errStart);
  if (GetParam().errStart.empty()) {
    EXPECT_EQ(run.err, "");
  }
}

const std::string kChunk = Chunk("01wb", "");

INSTANTIATE_TEST_SUITE_P(
    Exit, CommandLineStatus,
    testing::Values(
        StatusCase{"ClosingLine", kChunk, {"FILE"}, 0, "00000000: 01wb 0 .. audio chunk\n\n", ""},
        StatusCase{"OptionsAfterTheFile",
                   kChunk,
                   {"FILE", "--junk", "--index"},
                   0,
                   "00000000: 01wb 0 .. audio chunk\n\n",
                   ""},
        StatusCase{"DashDashEndsOptions",
                   kChunk,
                   {"--", "FILE"},
                   0,
                   "00000000: 01wb 0 .. audio chunk\n\n",
                   ""},
        StatusCase{"ErrorLine", "RIF", {"FILE"}, 1, "          Read error\n", ""},
        StatusCase{"MissingFile", "", {"FILE.missing"}, 1, "          File does not exist\n", ""},
        StatusCase{"Directory", "", {"/"}, 1, "          File does not exist\n", ""},
        StatusCase{"Device", "", {"/dev/zero"}, 1, "          Could not open the file\n", ""},
        StatusCase{"ArithmeticError",
                   Chunk("JUNK", "") + Header("hdrx", 0xFFFFFFFF),
                   {"FILE"},
                   2,
                   "00000000:       JUNK 0\n00000008:       hdrx 4294967295\n",
                   "Integer overflow.\n"},
        StatusCase{"BytesShownAsWindows1252",
                   Chunk("\x80\xE9"
                         "dc",
                         ""),
                   {"FILE"},
                   0,
                   "00000000: \u20AC\u00E9dc 0 .. video chunk - compressed DIB\n\n",
                   ""},
        StatusCase{"NoFile", "", {}, 64, "", "brisquen-list: no FILE given\nUsage:"},
        StatusCase{"BlankFile", "", {"  "}, 64, "", "brisquen-list: no FILE given\nUsage:"},
        StatusCase{"TwoFiles", "", {"FILE", "FILE"}, 64, "", "brisquen-list: only one FILE"},
        StatusCase{"UnknownOption",
                   "",
                   {"--hex", "FILE"},
                   64,
                   "",
                   "brisquen-list: unknown option --hex\nUsage:"},
        StatusCase{"Help", "", {"--help"}, 0, "Usage: brisquen-list [--junk] [--index] FILE\n", ""},
        StatusCase{"Version", "", {"--version"}, 0, "brisquen-list " BRISQUEN_VERSION "\n", ""}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

}  // namespace
