// brisquen-list --check and --json run as a user runs them: their output, exit statuses and
// messages, for one file and for many.

#include <gtest/gtest.h>

#include <QProcess>

#include "AviFixtures.h"
#include "GoldenFiles.h"
#include "ProgramRun.h"
#include "RiffBuilder.h"
#include "TestFiles.h"

using namespace riff;

namespace {

TEST(CheckCommand, ReportsACutCopyOfAnFfmpegFileAndNothingInTheFileItself) {
  TestFiles files;
  const std::string whole = ReadWhole(DataPath("video-pcm.avi"));
  const std::string cut = files.Write("cut.avi", whole.substr(0, 5000));
  const ProgramRun cutRun = ListWith({"--check", Q(cut)});
  EXPECT_EQ(cutRun.status, 3);
  EXPECT_EQ(cutRun.out,
            "000011A4 past-end-of-file: the file ends at 0x00001388 inside 'JUNK', LIST 'strl' at "
            "0x00001140, LIST 'hdrl' at 0x0000000C and RIFF 'AVI ' at 0x00000000: 12496 bytes "
            "are missing\n1 finding (1 error, 0 warnings)\n");
  EXPECT_EQ(cutRun.err, "");

  const ProgramRun wholeRun = ListWith({"--check", Q(DataPath("video-pcm.avi"))});
  EXPECT_EQ(wholeRun.status, 0);
  EXPECT_EQ(wholeRun.out, "no findings\n");
}

struct CheckCase {
  const char* name;
  std::vector<std::string> files;  // the bytes of each file to check; "-" names a missing one
  int status;
  std::string out;
  std::string err;
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class CheckCommand : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckCommand, WritesEachFilesFindingsAndEndsAsDocumented) {
  TestFiles files;
  QStringList arguments{"--check"};
  for (size_t i = 0; i < GetParam().files.size(); ++i) {
    const std::string name = "f" + std::to_string(i) + ".avi";
    if (GetParam().files[i] == "-")
      arguments << Q(files.PathOf(name));
    else
      arguments << Q(files.Write(name, GetParam().files[i]));
  }
  ProgramRun run = ListWith(arguments);
  // The folder's path stands as DIR in the expected text.
  const std::string dir = files.PathOf("");
  for (std::string* text : {&run.out, &run.err})
    for (size_t at; (at = text->find(dir)) != std::string::npos;)
      text->replace(at, dir.size(), "DIR");
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_EQ(run.out, GetParam().out);
  EXPECT_EQ(run.err, GetParam().err);
}

// The sound AVI of AviFixtures.h, and the same cut inside its first frame.
const std::string kSound = avi::SoundAvi();
const std::string kCut = kSound.substr(0, 234);
// What --check says of it: one finding at the frame, naming each chunk that the cut runs
// through.
const std::string kCutFindings =
    "000000E0 past-end-of-file: the file ends at 0x000000EA inside '00dc', LIST 'movi' at "
    "0x000000D4 and RIFF 'AVI ' at 0x00000000: 54 bytes are missing\n"
    "1 finding (1 error, 0 warnings)\n";

INSTANTIATE_TEST_SUITE_P(
    Files, CheckCommand,
    testing::Values(
        CheckCase{"OneSoundFile", {kSound}, 0, "no findings\n", ""},
        CheckCase{"OneCutFile", {kCut}, 3, kCutFindings, ""},
        // Warnings alone leave the status at 0.
        CheckCase{"WarningsOnly",
                  {avi::SoundAvi({.totalFrames = 7})},
                  0,
                  "00000018 frame-count: avih says dwTotalFrames 7, but 'movi' holds 2 video "
                  "frames\n1 finding (0 errors, 1 warning)\n",
                  ""},
        CheckCase{"SeveralFiles",
                  {kSound, kCut + "", Riff("WAVE", "")},
                  3,
                  "DIR/f0.avi:\nno findings\n"
                  "DIR/f1.avi:\n" +
                      kCutFindings +
                      "DIR/f2.avi:\n00000008 not-avi: the RIFF form is 'WAVE', not 'AVI '\n"
                      "1 finding (0 errors, 1 warning)\n",
                  ""},
        // A file that cannot be read is reported on standard error; the others are checked.
        CheckCase{"MissingFileAmongOthers",
                  {kCut, "-", kSound},
                  2,
                  "DIR/f0.avi:\n" + kCutFindings + "DIR/f2.avi:\nno findings\n",
                  "brisquen-list: cannot open 'DIR/f1.avi': No such file or directory\n"},
        // Control characters from the file are shown as escapes, wherever the output goes.
        CheckCase{"ControlsEscaped",
                  {Riff("\x1B[2J", "")},
                  0,
                  "00000008 not-avi: the RIFF form is '\\x1B[2J', not 'AVI '\n"
                  "1 finding (0 errors, 1 warning)\n",
                  ""}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(CheckCommand, EscapesControlsInNames) {
  TestFiles files;
  const std::string a = files.Write("a\x1B]0;title\x07.avi", avi::SoundAvi());
  const std::string b = files.Write("b.avi", avi::SoundAvi());
  const ProgramRun run = ListWith({"--check", Q(a), Q(b)});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("a\\x1B]0;title\\x07.avi:\nno findings\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
}

TEST(JsonCommand, WritesTheDocumentAndEndsAsDocumented) {
  TestFiles files;
  const ProgramRun sound = ListWith({"--json", Q(files.Write("sound.avi", avi::SoundAvi()))});
  EXPECT_EQ(sound.status, 0);
  EXPECT_EQ(sound.out.rfind("{\n  \"file\": ", 0), 0u);
  EXPECT_NE(sound.out.find("\"errors\": 0,\n  \"warnings\": 0,\n"), std::string::npos);
  EXPECT_EQ(sound.err, "");

  const ProgramRun cut = ListWith({"--json", Q(files.Write("cut.avi", kCut))});
  EXPECT_EQ(cut.status, 3);
  EXPECT_NE(cut.out.find("\"kind\": \"past-end-of-file\""), std::string::npos);

  const ProgramRun missing = ListWith({"--json", Q(files.PathOf("missing.avi"))});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("missing.avi': No such file or directory\n"), std::string::npos);
}

TEST(StructureCommands, AFullDiskIsAnError) {
  TestFiles files;
  const QString path = Q(files.Write("sound.avi", avi::SoundAvi()));
  for (const auto& [option, what] :
       {std::pair{"--check", "the findings"}, {"--json", "the document"}}) {
    SCOPED_TRACE(option);
    QProcess process;
    process.setStandardOutputFile("/dev/full");
    process.start(BRISQUEN_LIST, {option, path});
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              std::string("brisquen-list: cannot write ") + what + ": No space left on device\n");
  }
}

struct UsageCase {
  const char* name;
  QStringList arguments;
  std::string problem;
  friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class StructureUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(StructureUsage, IsWrong) {
  const ProgramRun run = ListWith(GetParam().arguments);
  EXPECT_EQ(run.status, 64);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("brisquen-list: " + GetParam().problem + "\nUsage:", 0), 0u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Options, StructureUsage,
    testing::Values(UsageCase{"CheckWithoutFile", {"--check"}, "no FILE given"},
                    UsageCase{"CheckAndJson",
                              {"--check", "--json", "a"},
                              "--check and --json cannot be given together"},
                    UsageCase{"JsonOfTwoFiles", {"--json", "a", "b"}, "--json takes one FILE"},
                    UsageCase{
                        "CheckWithIndex",
                        {"--check", "--index", "a"},
                        "--junk and --index go with the listing, not with --check or --json"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

}  // namespace
