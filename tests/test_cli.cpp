// brisquen-list as a user runs it: options, exit status, standard error, and a listing that
// equals the window's, in UTF-8 with each line cut at its first zero byte; on a terminal with
// its controls shown as escapes; into a pipe that closes, a full disk and files it cannot open.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QProcess>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>

#include "GoldenFiles.h"
#include "ProgramRun.h"
#include "RiffBuilder.h"
#include "ScanTestSupport.h"
#include "TestFiles.h"
#include "WorkedExample.h"
#include "cli/TerminalProgress.h"
#include "decoders/TextBytes.h"
#include "shell/WindowCommandLine.h"

using namespace brisquen;

using namespace riff;

namespace {

// A descriptor closed with the object.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int fd) : fd(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Starts brisquen-list with its standard output and error on the descriptors given. Every
// other descriptor of the test is close-on-exec, so the child holds no end of a pipe open.
// `pipeSignalOff`: the child inherits SIGPIPE ignored and blocked, as from some parents.
pid_t Start(const std::vector<std::string>& arguments, int out, int err, bool pipeSignalOff = false,
            const char* program = BRISQUEN_LIST) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  if (pipeSignalOff) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setsigmask(&attributes, &pipeSignal);
    ::sigaction(SIGPIPE, &ignore, &before);  // an ignored signal stays ignored through exec
  }
  pid_t pid = -1;
  const int started = posix_spawn(&pid, program, &actions, &attributes, argv.data(), environ);
  if (pipeSignalOff) ::sigaction(SIGPIPE, &before, nullptr);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

// Everything the descriptor gives until its end (a pseudo-terminal's end is an error).
std::string ReadToEnd(int fd) {
  std::string all;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return all;
    all.append(buffer, static_cast<size_t>(got));
  }
}

// The wait status of the ended child.
int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// A pseudo-terminal in raw mode, so that what arrives is what the program wrote.
struct Terminal {
  Fd master, terminal;
  std::string problem;  // why there is none, if there is none
  Terminal() : master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (master.fd < 0 || ::grantpt(master.fd) != 0 || ::unlockpt(master.fd) != 0) {
      problem = std::string("no pseudo-terminal to be had: ") + std::strerror(errno);
      return;
    }
    terminal.fd = ::open(::ptsname(master.fd), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode;
    if (terminal.fd < 0 || ::tcgetattr(terminal.fd, &mode) != 0) {
      problem = std::string("the pseudo-terminal cannot be set up: ") + std::strerror(errno);
      return;
    }
    ::cfmakeraw(&mode);
    if (::tcsetattr(terminal.fd, TCSANOW, &mode) != 0 || !::isatty(terminal.fd))
      problem = std::string("the pseudo-terminal cannot be made raw: ") + std::strerror(errno);
  }
  // Runs the program with its standard output and error on the terminal; its exit status.
  int Run(const std::vector<std::string>& arguments, const char* program = BRISQUEN_LIST) {
    const pid_t pid = Start(arguments, terminal.fd, terminal.fd, false, program);
    EXPECT_GT(pid, 0);
    const int status = WaitFor(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Everything written on it, once every program has ended.
  std::string Shown() {
    terminal.Close();
    return ReadToEnd(master.fd);
  }
};

struct Pipe {
  Fd read, write;
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      read.fd = ends[0];
      write.fd = ends[1];
    }
  }
};

TEST(CommandLine, WorkedExampleAsTheWindowListsIt) {
  TestFiles files;
  const std::string path = files.Write("example.avi", WorkedExampleFile());
  for (const bool index : {false, true}) {
    const ProgramRun run = ListWith(index ? QStringList{"--index", Q(path)} : QStringList{Q(path)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, RenderedAsText(WorkedExampleListing(index)));
    EXPECT_EQ(run.err, "");
  }
}

// The field lines of idx1 entries, which brisquen-list writes from the entry's bytes: every flag
// name, the extremes of each number, ids with a zero byte and with bytes of the upper half; at
// the top of a form and inside lists.
TEST(CommandLine, IndexEntriesAsTheWindowListsThemAtAnyDepth) {
  const auto entry = [](std::string_view id, uint32_t flags, uint32_t offset, uint32_t length) {
    return std::string(id) + Le32(flags) + Le32(offset) + Le32(length);
  };
  const std::string entries = entry("00dc", 0x0FFF0171, 0xFFFFFFFF, 0x80000000) +
                              entry(std::string("0\0dc", 4), 0, 0, 0xFFFFFFFF) +
                              entry("\xE9\x80wb", 0x80000000, 0x10, 0x7FFFFFFF) +
                              entry("01wb", 16, 4, 4);
  TestFiles files;
  for (const int depth : {0, 1, 30}) {
    std::string nested = Chunk("idx1", entries);
    for (int level = 0; level < depth; ++level) nested = List("hdrl", nested);
    const std::string path = files.Write("f.avi", Riff("AVI ", nested));
    ScanRun scan;
    scan.host.showIndexTable = true;
    const std::vector<std::string>& lines = scan.List(ReadWhole(path));
    const auto length = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.ends_with(" dwChunkLength: -2147483648");
    });
    ASSERT_NE(length, lines.end()) << Joined(lines);
    const ProgramRun run = ListWith({"--index", Q(path)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, RenderedAsText(lines)) << depth;
  }
}

class CommandLineGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(CommandLineGolden, PrintsTheCheckedListing) {
  QStringList arguments;
  if (GetParam().showJunk) arguments << "--junk";
  if (GetParam().showIndexTable) arguments << "--index";
  arguments << Q(DataPath(GetParam().file));
  const ProgramRun run = ListWith(arguments);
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
  const ProgramRun run = ListWith(arguments);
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
        StatusCase{"EmptyName", "", {""}, 64, "", "brisquen-list: the FILE name is empty\nUsage:"},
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

// The window's program answers --help and --version as brisquen-list does, without a window,
// and refuses an option it does not know; a name after "--" may begin with "-".
TEST(WindowCommandLine, AnswersHelpAndVersionAndRefusesOtherOptions) {
  struct Case {
    QStringList arguments;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: Brisquen [FILE]\n", ""},
      {{"-h"}, 0, "Usage: Brisquen [FILE]\n", ""},
      {{"--version"}, 0, "Brisquen " BRISQUEN_VERSION "\n", ""},
      {{"name.avi", "--help"}, 0, "Usage: Brisquen [FILE]\n", ""},
      {{"--hex"}, 64, "", "Brisquen: unknown option --hex\nUsage: Brisquen [FILE]\n"},
      {{"-x", "name.avi"}, 64, "", "Brisquen: unknown option -x\nUsage: Brisquen [FILE]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ProgramRun run = RunProgram(BRISQUEN_WINDOW, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
    // Qt may say a word of its own on standard error before the window refuses the option.
    if (c.err.empty())
      EXPECT_EQ(run.err, "");
    else
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  const WindowCommandLine ended = ParseWindowCommandLine({"--", "-dash.avi", "--help"});
  EXPECT_EQ(ended.action, WindowCommandLine::Action::Open);
  EXPECT_EQ(ended.files, (std::vector<std::string>{"-dash.avi", "--help"}));
}

// Without a window system to reach, the window's program says so in one line and ends with
// status 1, where Qt alone would abort.
TEST(WindowCommandLine, WithoutADisplayEndsWithOneLine) {
  struct Case {
    const char* display;  // nullptr: not set
    std::string says;
  };
  const Case cases[] = {
      {nullptr,
       "Brisquen: no window can be shown: could not connect to display (neither DISPLAY nor "
       "WAYLAND_DISPLAY is set)\n"},
      {":4321", "Brisquen: no window can be shown: could not connect to display :4321\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display == nullptr ? "unset" : c.display);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
      environment.remove(name);
    if (c.display != nullptr) environment.insert("DISPLAY", c.display);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(BRISQUEN_WINDOW, {"name.avi"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError().toStdString(), c.says);
  }
}

// The escapes of a terminal: one function, shared by everything that shows a file's text.
TEST(VisibleText, EscapesWhatATerminalWouldActOn) {
  struct Case {
    std::string in, out;
    std::string onTerminal = out;
  };
  const Case cases[] = {
      {"plain text, a\\backslash and a\ttab", "plain text, a\\backslash and a\\x09tab"},
      {"\x1B]0;title\x07\x1B[31mred", "\\x1B]0;title\\x07\\x1B[31mred"},
      {std::string("\0\x01\r\n\x1F\x7F", 6), "\\x00\\x01\\x0D\\x0A\\x1F\\x7F"},
      {"\xC2\x80\xC2\x85\xC2\x9F", "\\x80\\x85\\x9F"},  // the C1 controls
      // The characters next to them and wider ones stay: NBSP, é, €, an emoji.
      {"\xC2\xA0\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC",
       "\xC2\xA0\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC"},
      // Bytes that are not well-formed UTF-8 (a lone 0x9B is CSI to an 8-bit terminal).
      {"\x9B"
       "2J\xFF",
       "\\x9B"
       "2J\\xFF"},
      {"\xE2\x82", "\\xE2\\x82"},                    // cut short
      {"\xC0\x80\xC1\xBF", "\\xC0\\x80\\xC1\\xBF"},  // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
      // The direction controls: a window lays text out by them, a terminal sees escapes.
      {"txt.\xE2\x80\xAE"
       "exe",
       "txt.\xE2\x80\xAE"
       "exe",
       "txt.\\u202Eexe"},
      {"\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD"
       "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9",
       "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD"
       "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9",
       "\\u061C\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069"},
      // Their neighbours stay, and so do right-to-left letters: U+061B, U+200D, U+2010,
      // U+2029, U+202F, U+2065, U+206A, Alef and Alif.
      {"\xD8\x9B\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"
       "\xD7\x90\xD8\xA7",
       "\xD8\x9B\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"
       "\xD7\x90\xD8\xA7"},
  };
  for (const Case& c : cases) {
    std::string inWindow = "kept:", onTerminal = "kept:";
    AppendVisible(inWindow, c.in);
    AppendVisible(onTerminal, c.in, Tabs::Escaped, ShownOn::Terminal);
    EXPECT_EQ(inWindow, "kept:" + c.out);
    EXPECT_EQ(onTerminal, "kept:" + c.onTerminal);
  }
  // The listing's lines keep their tabs.
  std::string listing;
  AppendVisible(listing, "a\tb\x1B", Tabs::Kept);
  EXPECT_EQ(listing, "a\tb\\x1B");
}

// A file whose INFO text and chunk id hold a terminal's commands: retitle, colour, bell, and
// control characters of each range next to characters that are none.
const std::string kHostileText = "\x1B]0;owned\x07red\x1B[31m\x01\ttab\x7F\x81\xE9\x9D\x80";
std::string HostileFile() {
  return Chunk("ICMT", kHostileText) + Chunk("\x1B[dc", "");
}

TEST(CommandLineOutput, ATerminalSeesControlsAsEscapesAndAPipeGetsTheBytes) {
  TestFiles files;
  const std::string path = files.Write("hostile.avi", HostileFile());

  const ProgramRun piped = ListWith({Q(path)});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out,
            "00000000:       ICMT 28\n"
            "                  \x1B]0;owned\x07red\x1B[31m\x01\ttab\x7F\xC2\x81\xC3\xA9\xC2\x9D"
            "\xE2\x82\xAC\n"
            "00000024:       \x1B[dc 0 .. video chunk - compressed DIB\n"
            "\n");

  Terminal terminal;
  if (!terminal.problem.empty()) GTEST_SKIP() << terminal.problem;
  // The listing, then a message on standard error naming a file that holds the same commands.
  EXPECT_EQ(terminal.Run({path}), 0);
  EXPECT_EQ(terminal.Run({files.PathOf("\x1B[2J.avi")}), 1);
  EXPECT_EQ(terminal.Shown(),
            "00000000:       ICMT 28\n"
            "                  \\x1B]0;owned\\x07red\\x1B[31m\\x01\ttab\\x7F\\x81\xC3\xA9\\x9D"
            "\xE2\x82\xAC\n"
            "00000024:       \\x1B[dc 0 .. video chunk - compressed DIB\n"
            "\n"
            "          File does not exist\n"
            "brisquen-list: cannot open '" +
                files.PathOf("\\x1B[2J.avi") + "': No such file or directory\n");
}

// Whatever the command line writes on a terminal shows a name's or an argument's controls
// as escapes, the direction controls among them: a usage error, a message that names a file,
// the names in --check's report, and the mending's messages.
TEST(CommandLineOutput, EveryTextOnATerminalGoesThroughTheEscapes) {
  TestFiles files;
  const std::string hostile =
      "\x1B]0;owned\x07\xE2\x80\xAE"
      "iva.exe";
  const std::string shown = "\\x1B]0;owned\\x07\\u202Eiva.exe";
  const std::string file = files.Write(hostile, WorkedExampleFile());
  struct Case {
    const char* name;
    const char* program;
    std::vector<std::string> arguments;
    int status;
    std::string says;  // a line of what the terminal shows
  };
  const Case cases[] = {
      {"UnknownOption",
       BRISQUEN_LIST,
       {"-" + hostile},
       64,
       "brisquen-list: unknown option -" + shown + "\n"},
      {"WindowsUnknownOption",
       BRISQUEN_WINDOW,
       {"-" + hostile},
       64,
       "Brisquen: unknown option -" + shown + "\n"},
      {"ListingOfAMissingFile",
       BRISQUEN_LIST,
       {file + ".gone"},
       1,
       "brisquen-list: cannot open '" + files.PathOf(shown) +
           ".gone': No such file or directory\n"},
      {"NamesOfTheCheck", BRISQUEN_LIST, {"--check", file, file}, 0, files.PathOf(shown) + ":\n"},
      {"CheckOfAMissingFile",
       BRISQUEN_LIST,
       {"--check", file + ".gone"},
       2,
       "brisquen-list: cannot open '" + files.PathOf(shown) + ".gone': "},
      {"MendOfAMissingFile",
       BRISQUEN_LIST,
       {"--mend", file + ".gone"},
       2,
       "brisquen-list: cannot open '" + files.PathOf(shown) + ".gone': "},
      {"MendOntoItself",
       BRISQUEN_LIST,
       {"--mend", file, file},
       64,
       "brisquen-list: will not write '" + files.PathOf(shown) + "'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal terminal;
    if (!terminal.problem.empty()) GTEST_SKIP() << terminal.problem;
    EXPECT_EQ(terminal.Run(c.arguments, c.program), c.status);
    const std::string text = terminal.Shown();
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
    EXPECT_EQ(text.find("\xE2\x80\xAE"), std::string::npos) << text;
  }
}

// A small file of list types one after another: each line is indented two spaces deeper than
// the one before, so 64 KiB give 16,384 lines and 269 MB of listing, which brisquen-list
// writes byte for byte as the listing's rules make it.
TEST(CommandLineOutput, AListingQuadraticInItsFileIsWrittenWhole) {
  constexpr uint32_t kBytes = 64 * 1024;
  TestFiles files;
  std::string riff = Header("RIFF", kBytes - 8);
  for (uint32_t at = 8; at < kBytes; at += 4) riff += "hdrl";
  const std::string path = files.Write("hdrl.avi", riff);
  Fd out(::open(files.PathOf("listing.txt").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  ASSERT_GE(out.fd, 0);
  const int status = WaitFor(Start({path}, out.fd, STDERR_FILENO));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // The expected listing, made a line at a time and compared as it goes.
  std::FILE* const listing = ::fdopen(::dup(out.fd), "rb");
  ASSERT_NE(listing, nullptr);
  std::rewind(listing);
  std::string expected = "00000000:   RIFF " + std::to_string(kBytes - 8) + "\n";
  std::string got(expected.size(), '\0');
  size_t lines = 0;
  bool same = std::fread(got.data(), 1, got.size(), listing) == got.size() && got == expected;
  for (uint32_t at = 8; same && at < kBytes; at += 4, ++lines) {
    char offset[16];
    std::snprintf(offset, sizeof offset, "%08X:", at);
    expected = offset + std::string(1 + 4 + 2 * lines, ' ') + "hdrl\n";
    got.resize(expected.size());
    same = std::fread(got.data(), 1, got.size(), listing) == got.size() && got == expected;
  }
  EXPECT_TRUE(same) << "first difference in line " << lines + 2 << ":\n" << got;
  EXPECT_EQ(std::fgetc(listing), '\n');  // the closing line
  EXPECT_EQ(std::fgetc(listing), EOF);
  std::fclose(listing);
  EXPECT_EQ(lines, (kBytes - 8) / 4);
}

TEST(CommandLineOutput, ANameIsTakenAsGiven) {
  TestFiles files;
  const std::string listed = "00000000: 01wb 0 .. audio chunk\n\n";
  for (const char* name : {" lead.avi", "trail.avi ", " both ", "\ttab.avi"}) {
    SCOPED_TRACE(name);
    const ProgramRun run = ListWith({Q(files.Write(name, kChunk))});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, listed);
  }
  // Only "plain.avi" exists: its name with a blank at either end names no file.
  files.Write("plain.avi", kChunk);
  for (const std::string& name : {files.PathOf("plain.avi "), " " + files.PathOf("plain.avi")}) {
    const ProgramRun run = ListWith({Q(name)});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "          File does not exist\n");
  }
}

// The listing is written with the user's decimal separator, whatever the tests run under.
TEST(CommandLineOutput, RatesCarryTheLocalesDecimalSeparator) {
  TestFiles files;
  const std::string path = files.Write("example.avi", WorkedExampleFile());
  for (const auto& [locale, rate] : {std::pair{"C", "25.0fps"}, {"de_DE.UTF-8", "25,0fps"}}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", locale);
    process.setProcessEnvironment(environment);
    process.start(BRISQUEN_LIST, {Q(path)});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_NE(process.readAllStandardOutput().indexOf(std::string(" .. ") + rate), -1) << locale;
  }
}

struct OpenFailureCase {
  const char* name;
  // Makes the entry to list in the folder and returns its path.
  std::function<std::string(TestFiles&)> make;
  const char* line;
  const char* reason;
  bool deniedToUsers = false;  // root may open it all the same
  friend void PrintTo(const OpenFailureCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLineOpenFailure : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(CommandLineOpenFailure, SaysWhyOnStandardError) {
  if (GetParam().deniedToUsers && ::geteuid() == 0)
    GTEST_SKIP() << "running as root, who may read every file: permissions are not tested";
  TestFiles files;
  const std::string path = GetParam().make(files);
  const ProgramRun run = ListWith({Q(path)});
  ::chmod(files.PathOf("closed").c_str(), 0700);  // so that the folder can be removed
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, std::string(10, ' ') + GetParam().line + "\n");
  EXPECT_EQ(run.err, "brisquen-list: cannot open '" + path + "': " + GetParam().reason + "\n");
}

const char* const kMissing = "File does not exist";
const char* const kRefused = "Could not open the file";

INSTANTIATE_TEST_SUITE_P(
    Entries, CommandLineOpenFailure,
    testing::Values(OpenFailureCase{"Missing", [](TestFiles& f) { return f.PathOf("missing.avi"); },
                                    kMissing, "No such file or directory"},
                    OpenFailureCase{"Directory",
                                    [](TestFiles& f) {
                                      ::mkdir(f.PathOf("folder.avi").c_str(), 0700);
                                      return f.PathOf("folder.avi");
                                    },
                                    kMissing, "Is a directory"},
                    OpenFailureCase{"Fifo",
                                    [](TestFiles& f) {
                                      ::mkfifo(f.PathOf("fifo.avi").c_str(), 0600);
                                      return f.PathOf("fifo.avi");
                                    },
                                    kRefused, "Is a FIFO, not a regular file"},
                    OpenFailureCase{"Socket",
                                    [](TestFiles& f) {
                                      const std::string path = f.PathOf("socket.avi");
                                      Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
                                      sockaddr_un address{};
                                      address.sun_family = AF_UNIX;
                                      path.copy(address.sun_path, sizeof address.sun_path - 1);
                                      ::bind(socket.fd, reinterpret_cast<sockaddr*>(&address),
                                             sizeof address);
                                      return path;
                                    },
                                    kRefused, "Is a socket, not a regular file"},
                    OpenFailureCase{"Device", [](TestFiles&) { return std::string("/dev/null"); },
                                    kRefused, "Is a character device, not a regular file"},
                    OpenFailureCase{"Unreadable",
                                    [](TestFiles& f) {
                                      const std::string path = f.Write("unreadable.avi", kChunk);
                                      ::chmod(path.c_str(), 0);
                                      return path;
                                    },
                                    kRefused, "Permission denied", true},
                    OpenFailureCase{"InAClosedFolder",
                                    [](TestFiles& f) {
                                      ::mkdir(f.PathOf("closed").c_str(), 0700);
                                      f.Write("closed/f.avi", kChunk);
                                      ::chmod(f.PathOf("closed").c_str(), 0);
                                      return f.PathOf("closed/f.avi");
                                    },
                                    kMissing, "Permission denied", true}),
    [](const testing::TestParamInfo<OpenFailureCase>& info) {
      return std::string(info.param.name);
    });

// A listing far larger than a pipe holds, so that the reader leaves while it is being written.
std::string ManyChunks() {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += kChunk;
  return bytes;
}

TEST(CommandLineOutput, AClosedPipeEndsItAtOnceAndQuietly) {
  TestFiles files;
  const std::string path = files.Write("many.avi", ManyChunks());
  for (const bool pipeSignalOff : {false, true}) {
    SCOPED_TRACE(pipeSignalOff ? "SIGPIPE ignored and blocked by the parent" : "SIGPIPE as is");
    Pipe out, err;
    const pid_t pid = Start({path}, out.write.fd, err.write.fd, pipeSignalOff);
    ASSERT_GT(pid, 0);
    out.write.Close();
    err.write.Close();
    char first = 0;
    EXPECT_EQ(::read(out.read.fd, &first, 1), 1);
    out.read.Close();  // as `head -c 1` does
    EXPECT_EQ(ReadToEnd(err.read.fd), "");
    const int status = WaitFor(pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "wait status " << status;
  }
}

// A full disk, for the listing and for the texts: the reason, and never status 0.
TEST(CommandLineOutput, AFullDiskIsAnError) {
  TestFiles files;
  const std::string small = files.Write("small.avi", kChunk);
  const std::string many = files.Write("many.avi", ManyChunks());
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{small}, {many}, {"--help"}, {"--version"}}) {
    SCOPED_TRACE(arguments[0]);
    Fd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    if (full.fd < 0) GTEST_SKIP() << "no /dev/full: " << std::strerror(errno);
    Pipe err;
    const pid_t pid = Start(arguments, full.fd, err.write.fd);
    ASSERT_GT(pid, 0);
    err.write.Close();
    EXPECT_EQ(ReadToEnd(err.read.fd),
              "brisquen-list: cannot write the listing: No space left on device\n");
    const int status = WaitFor(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "wait status " << status;
  }
}

}  // namespace

// A long listing into a file shows how far it has got on a terminal's standard error: one
// line rewritten in place, erased when the listing ends.
TEST(TerminalProgress, OneLineRewrittenThenErased) {
  EXPECT_EQ(TerminalProgress::LineFor({0x2A000000, 0x540000000}),
            "brisquen-list: 2A000000 of 540000000 (3%)");
  EXPECT_EQ(TerminalProgress::LineFor({0x100, 0x200}), "brisquen-list: 00000100 of 00000200 (50%)");
  std::FILE* const terminal = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  int64_t reached = 0x1000;
  {
    TerminalProgress progress(
        terminal,
        [&] {
          return TerminalProgress::Position{reached, 0x2000};
        },
        std::chrono::milliseconds(0));
    for (int tick = 0; tick < 4096; ++tick) progress.Tick();
  }
  std::rewind(terminal);
  char shown[256] = {};
  const size_t got = std::fread(shown, 1, sizeof shown, terminal);
  std::fclose(terminal);
  const std::string line = "brisquen-list: 00001000 of 00002000 (50%)";
  EXPECT_EQ(std::string(shown, got), "\r" + line + "\r" + std::string(line.size(), ' ') + "\r");
}
