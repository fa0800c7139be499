// brisquen-list --check and --json run as a user runs them: their output, exit statuses and
// messages, for one file and for many.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "AviFixtures.h"
#include "GoldenFiles.h"
#include "ProgramRun.h"
#include "RiffBuilder.h"
#include "TestFiles.h"

using namespace riff;

namespace {

// Tests build RIFF bytes in memory, write them through a TestFiles object, pass the paths to
// ListWith and compare the status, out and err of the ProgramRun they get back. The statuses form
// one scheme: 0 for nothing worse than warnings, 3 for a finding that is an error, 2 for a file
// that cannot be read or output that cannot be written, 64 for wrong usage, and 2 wins when a run
// has cause for both 2 and 3. CheckCase and UsageCase tables drive the cases that differ only in
// their data. Where a run needs a memory limit or a full output device, RunProgram or QProcess
// starts the program instead.
TEST(CheckCommand, ReportsACutCopyOfAnFfmpegFileAndNothingInTheFileItself) {
  TestFiles files;
  const std::string whole = ReadWhole(DataPath("video-pcm.avi"));
  // 5000 is 0x1388, the file end that the finding must name. The JUNK header at 0x11A4 (4516) lies
  // wholly before the cut, so the chunk is known and only its data runs out.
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

// One run of --check. The files are passed in the order given, and out and err are compared whole,
// so a new case must spell out its text to the last newline.
struct CheckCase {
  const char* name;
  std::vector<std::string> files;  // the bytes of each file to check; "-" names a missing one
  int status;
  // Here and in err, the path of the test's folder is written as DIR, because the real one is
  // known only at run time.
  std::string out;
  std::string err;
  QStringList options = {};  // after --check
  // GoogleTest prints a failing parameter through this; the name is far easier to read than the
  // raw bytes it would dump otherwise.
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

// Fixture of the TEST_P below. The plain TESTs named CheckCommand do not use it; the two kinds do
// not clash because the parameterized suite is registered as Files/CheckCommand.
class CheckCommand : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckCommand, WritesEachFilesFindingsAndEndsAsDocumented) {
  TestFiles files;
  QStringList arguments = QStringList{"--check"} + GetParam().options;
  // Files are named by position, f0.avi, f1.avi and so on, so expected text can refer to
  // DIR/f1.avi. A "-" still takes up its number: in {kCut, "-", kSound} the missing file is f1.avi
  // and the last one f2.avi.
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
  // Searching starts from the beginning after each replacement, and the loop ends once no
  // occurrence of the folder is left. Both streams need it, since headings go to one and messages
  // about unreadable files to the other.
  for (std::string* text : {&run.out, &run.err})
    for (size_t at; (at = text->find(dir)) != std::string::npos;)
      text->replace(at, dir.size(), "DIR");
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_EQ(run.out, GetParam().out);
  EXPECT_EQ(run.err, GetParam().err);
}

// The sound AVI of AviFixtures.h, and the same cut inside its first frame.
const std::string kSound = avi::SoundAvi();
// 234 is 0xEA. The 'movi' LIST starts at 0xD4 and its header takes 12 bytes, so the frame starts
// at 0xE0; after its 8-byte header just 2 bytes of data remain. kSound must be defined above this
// line, as the two are initialized in order.
const std::string kCut = kSound.substr(0, 234);
// What --check says of it: one finding at the frame, naming each chunk that the cut runs
// through.
const std::string kCutFindings =
    "000000E0 past-end-of-file: the file ends at 0x000000EA inside '00dc', LIST 'movi' at "
    "0x000000D4 and RIFF 'AVI ' at 0x00000000: 54 bytes are missing\n"
    "1 finding (1 error, 0 warnings)\n";

// The cases also fix how results combine: one cut file among several gives 3, but a missing file
// beside a cut one gives 2. A heading with the path appears by default only from two files on. The
// function at the end turns the case names into test names, so they must be unique and made of
// letters, digits or underscores.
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
        // As grep names files: -H even one, -h none of several, the last of them counting.
        CheckCase{"OneFileNamed", {kCut}, 3, "DIR/f0.avi:\n" + kCutFindings, "", {"-H"}},
        CheckCase{"OneFileNamedInFull",
                  {kSound},
                  0,
                  "DIR/f0.avi:\nno findings\n",
                  "",
                  {"--with-filename"}},
        CheckCase{
            "SeveralFilesUnnamed", {kSound, kCut}, 3, "no findings\n" + kCutFindings, "", {"-h"}},
        CheckCase{"TheLastChoiceCounts", {kSound}, 0, "no findings\n", "", {"-H", "--no-filename"}},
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
  // The name holds a terminal sequence that would set the window title if it were printed raw.
  const std::string a = files.Write("a\x1B]0;title\x07.avi", avi::SoundAvi());
  const std::string b = files.Write("b.avi", avi::SoundAvi());
  // Two files are given because a single one gets no heading, and the name would not be printed at
  // all.
  const ProgramRun run = ListWith({"--check", Q(a), Q(b)});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("a\\x1B]0;title\\x07.avi:\nno findings\n"), std::string::npos) << run.out;
  // Finding the escaped form once does not rule out a raw copy elsewhere, so the whole output is
  // searched for the escape character.
  EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
}

TEST(CheckCommand, ListsTheFirstTenOfAKindOrWithAllEveryOne) {
  // Thirteen chunks of size 1, twelve of them followed at once by the next, without a pad byte.
  std::string chunks;
  // Four bytes of name, four of size and one of data make 9 bytes a chunk, so chunk i, counted
  // from 0, starts at 12 + 9 * i.
  for (int i = 0; i < 13; ++i) chunks += "abcd" + Le32(1) + "x";
  TestFiles files;
  // The RIFF size counts the 4-byte form type and the 13 chunks: 4 + 117 = 121. The last chunk
  // ends where the form ends and gives no finding, which leaves twelve.
  const QString path = Q(files.Write("pads.avi", "RIFF" + Le32(4 + 13 * 9) + "AVI " + chunks));
  const ProgramRun some = ListWith({"--check", path});
  const ProgramRun all = ListWith({"--check", "--all", path});
  // Shortening the list must change neither the status nor the totals in the last line.
  for (const ProgramRun* run : {&some, &all}) {
    EXPECT_EQ(run->status, 0);
    EXPECT_TRUE(run->out.ends_with("\n12 findings (0 errors, 12 warnings)\n")) << run->out;
  }
  // Ten, then one line that counts the other two from the first of them; or all twelve.
  EXPECT_EQ(std::count(some.out.begin(), some.out.end(), '\n'), 12);
  // A finding stands where the pad byte should be, right after the data: finding k is at 12 + 9 *
  // k. The eleventh is therefore at 111, which is 0x6F, and the twelfth at 120, which is 0x78.
  EXPECT_NE(some.out.find("\n0000006F missing-pad-byte: 2 more findings"), std::string::npos);
  EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 13);
  EXPECT_NE(all.out.find("\n00000078 missing-pad-byte: "), std::string::npos);
  EXPECT_EQ(all.out.find("more findings"), std::string::npos);
}

TEST(JsonCommand, WritesTheDocumentAndEndsAsDocumented) {
  TestFiles files;
  const ProgramRun sound = ListWith({"--json", Q(files.Write("sound.avi", avi::SoundAvi()))});
  EXPECT_EQ(sound.status, 0);
  // With a start position of 0, rfind can match only at the beginning, so this tests a prefix. A
  // lone file's document is indented over several lines.
  EXPECT_EQ(sound.out.rfind("{\n  \"format\": 1,\n  \"version\": \"" BRISQUEN_VERSION "\",\n", 0),
            0u);
  EXPECT_NE(sound.out.find("\"errors\": 0,\n  \"warnings\": 0,\n"), std::string::npos);
  EXPECT_EQ(sound.err, "");

  const ProgramRun cut = ListWith({"--json", Q(files.Write("cut.avi", kCut))});
  EXPECT_EQ(cut.status, 3);
  EXPECT_NE(cut.out.find("\"kind\": \"past-end-of-file\""), std::string::npos);

  // A file that cannot be opened still gets a document, which says why.
  const ProgramRun missing = ListWith({"--json", Q(files.PathOf("missing.avi"))});
  EXPECT_EQ(missing.status, 2);
  // parse throws on malformed text, which fails the test, so this also proves that standard output
  // holds one complete document and nothing else.
  const nlohmann::json gone = nlohmann::json::parse(missing.out);
  EXPECT_EQ(gone["error"], "No such file or directory");
  EXPECT_EQ(gone["version"], BRISQUEN_VERSION);
  EXPECT_FALSE(gone.contains("nodes"));
  EXPECT_NE(missing.err.find("missing.avi': No such file or directory\n"), std::string::npos);
}

TEST(JsonCommand, WritesOneDocumentALineForSeveralFiles) {
  TestFiles files;
  const ProgramRun run = ListWith({"--json", Q(files.Write("sound.avi", avi::SoundAvi())),
                                   Q(files.Write("cut.avi", kCut)), Q(files.PathOf("missing.avi")),
                                   Q(files.Write("again.avi", avi::SoundAvi()))});
  // The cut file alone would give 3; the missing one raises the run's status to 2.
  EXPECT_EQ(run.status, 2);
  std::vector<nlohmann::json> documents;
  // Splits the output at its newlines and parses each piece by itself. A document spread over
  // several lines would fail here, as its first line is not complete JSON.
  for (size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos;
       start = end + 1)
    documents.push_back(nlohmann::json::parse(run.out.substr(start, end - start)));
  // Stops the test on a wrong count, because the checks below index the vector without a bounds
  // check.
  ASSERT_EQ(documents.size(), 4u) << run.out;
  EXPECT_EQ(documents[0]["errors"], 0);
  EXPECT_EQ(documents[1]["errors"], 1);
  EXPECT_EQ(documents[2]["error"], "No such file or directory");
  // The file after the missing one still gets its document, in the order of the arguments.
  EXPECT_EQ(documents[3]["file"], files.PathOf("again.avi"));
  EXPECT_EQ(documents[3]["findings"].size(), 0u);
}

// Every document names its file; -H makes even one file's a line of JSON Lines.
TEST(JsonCommand, NamesItsFileAndWithHTakesOneLine) {
  TestFiles files;
  const std::string path = files.Write("sound.avi", avi::SoundAvi());
  for (const QStringList& options : {QStringList{}, QStringList{"-h"}, QStringList{"-H"}}) {
    SCOPED_TRACE(options.join(' ').toStdString());
    const ProgramRun run = ListWith(QStringList{"--json"} + options + QStringList{Q(path)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(nlohmann::json::parse(run.out)["file"], path);
    const bool oneLine = options == QStringList{"-H"};
    // The first newline is also the last character just when the document takes a single line.
    // Without -H, and with -h, the comparison must be false, so those documents must stay
    // indented.
    EXPECT_EQ(run.out.find('\n') == run.out.size() - 1, oneLine) << run.out;
  }
}

// A RIFF form holding `lists` LISTs, each inside the one before.
std::string Nested(int lists) {
  // Built from the inside out: the frame chunk comes first and each pass wraps what exists so far.
  // Nested(2) is a RIFF form holding a LIST that holds a LIST that holds '00dc'.
  std::string body = Chunk("00dc", "ab");
  for (int i = 0; i < lists; ++i) body = List("abcd", body);
  return Riff("AVI ", body);
}

TEST(JsonCommand, GrowsWithTheChunksWhateverTheirDepthAndLoadsInJqAndPython) {
  TestFiles files;
  const ProgramRun thousand = ListWith({"--json", Q(files.Write("1000.avi", Nested(1000)))});
  const ProgramRun twoThousand = ListWith({"--json", Q(files.Write("2000.avi", Nested(2000)))});
  ASSERT_EQ(thousand.status, 0) << thousand.err;
  ASSERT_EQ(twoThousand.status, 0) << twoThousand.err;
  // Twice the chunks, about twice the bytes (the lists down to 64 deep are written once).
  const double ratio = static_cast<double>(twoThousand.out.size()) / thousand.out.size();
  // Output that repeated the whole chain of parents for each chunk would grow with the square of
  // the depth and give a ratio near 4.
  EXPECT_GT(ratio, 1.9);
  EXPECT_LT(ratio, 2.1);

  const std::string document = files.Write("2000.json", twoThousand.out);
  // Both loaders limit how deeply JSON may nest, so a document that nested as deep as its 2000
  // lists could be refused. The jq filter "empty" parses the input and prints nothing.
  const std::pair<const char*, QStringList> loaders[] = {
      {"jq", {"empty", Q(document)}},
      {"python3", {"-c", "import json, sys; json.load(open(sys.argv[1]))", Q(document)}}};
  for (const auto& [loader, arguments] : loaders) {
    const QString program = QStandardPaths::findExecutable(loader);
    // A loader that is not installed is passed over, so the test can succeed without having tried
    // either.
    if (program.isEmpty()) continue;
    const ProgramRun load = RunProgram(program, arguments);
    EXPECT_EQ(load.status, 0) << loader << ": " << load.err;
  }
}

TEST(StructureCommands, AFileTooLargeForTheMemoryIsAnErrorOfThatFileAlone) {
  // A tree of four million chunks takes 160 MB, more than the 128 MiB of address space that
  // the program gets here; the small file after it still fits.
  std::string wide = "RIFF" + Le32(4 + 4000000 * 8) + "AVI ";
  wide.reserve(wide.size() + 4000000 * 8);
  // The length is given because the literal contains zero bytes; taken as a plain C string it
  // would end after "JUNK". Each 8-byte piece is a complete chunk of size 0.
  for (int i = 0; i < 4000000; ++i) wide += std::string_view("JUNK\0\0\0\0", 8);
  TestFiles files;
  const QString large = Q(files.Write("large.avi", wide));
  const QString small = Q(files.Write("small.avi", avi::SoundAvi()));
  // ulimit -v counts in KiB, and 131072 KiB are 128 MiB. The limit holds for the shell and what it
  // starts, not for the test itself. The program's path becomes $0 and the arguments "$@", which
  // keeps paths with spaces whole; exec makes the status the program's own.
  const auto limited = [](const QStringList& arguments) {
    return RunProgram(
        "/bin/sh",
        QStringList{"-c", "ulimit -v 131072 && exec \"$0\" \"$@\"", BRISQUEN_LIST} + arguments);
  };
  // A build whose sanitizers reserve terabytes of address space cannot start under the limit.
  if (limited({"--check", small}).status != 0) GTEST_SKIP() << "does not run in 128 MiB";

  const ProgramRun check = limited({"--check", large, small});
  EXPECT_EQ(check.status, 2);
  EXPECT_TRUE(check.out.ends_with("small.avi:\nno findings\n")) << check.out;
  EXPECT_NE(check.err.find("large.avi': not enough memory\n"), std::string::npos) << check.err;

  const ProgramRun json = limited({"--json", large, small});
  EXPECT_EQ(json.status, 2);
  // The first line is the large file's document and the rest is the small one's. The assertion
  // below comes first because the positions used afterwards mean nothing without a newline.
  const size_t firstLine = json.out.find('\n');
  ASSERT_NE(firstLine, std::string::npos) << json.out;
  EXPECT_EQ(nlohmann::json::parse(json.out.substr(0, firstLine))["error"], "not enough memory");
  EXPECT_EQ(nlohmann::json::parse(json.out.substr(firstLine + 1))["errors"], 0);
}

TEST(StructureCommands, AFullDiskIsAnError) {
  TestFiles files;
  const QString path = Q(files.Write("sound.avi", avi::SoundAvi()));
  for (const auto& [option, what] :
       {std::pair{"--check", "the findings"}, {"--json", "the document"}}) {
    SCOPED_TRACE(option);
    QProcess process;
    // On Linux, writes to /dev/full fail with "No space left on device". QProcess is used directly
    // so that standard output can be sent there while standard error is still captured.
    process.setStandardOutputFile("/dev/full");
    process.start(BRISQUEN_LIST, {option, path});
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              std::string("brisquen-list: cannot write ") + what + ": No space left on device\n");
  }
}

// A command line that must be refused; problem is the message between the program's name and the
// end of the first line.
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
  // Only the beginning of standard error is compared, up to "Usage:", so the usage text itself can
  // change without touching these cases.
  EXPECT_EQ(run.err.rfind("brisquen-list: " + GetParam().problem + "\nUsage:", 0), 0u) << run.err;
}

// The files a, b and c are not created here, so the options have to be refused before a failure to
// open a file could end the run with 2.
INSTANTIATE_TEST_SUITE_P(
    Options, StructureUsage,
    testing::Values(
        UsageCase{"CheckWithoutFile", {"--check"}, "no FILE given"},
        UsageCase{"CheckAndJson",
                  {"--check", "--json", "a"},
                  "--check and --json cannot be given together"},
        UsageCase{"AllWithoutCheck", {"--json", "--all", "a"}, "--all goes with --check"},
        UsageCase{"CheckWithIndex",
                  {"--check", "--index", "a"},
                  "--junk and --index go with the listing, not with --check or --json"},
        UsageCase{"MendAndCheck",
                  {"--mend", "--check", "a"},
                  "--mend cannot be given with --check or --json"},
        UsageCase{
            "MendOfThreeFiles", {"--mend", "a", "b", "c"}, "--mend takes FILE and at most one OUT"},
        UsageCase{"ForceWithoutOut", {"--mend", "--force", "a"}, "--force needs an OUT to replace"},
        UsageCase{"ForceWithoutMend", {"--force", "a"}, "--force goes with --mend"},
        UsageCase{"NamesWithTheListing", {"-H", "a"}, "-H and -h go with --check and --json"},
        UsageCase{"NoNamesWithMend",
                  {"--mend", "--no-filename", "a"},
                  "-H and -h go with --check and --json"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

}  // namespace
