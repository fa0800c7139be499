/*
 * Runs bytes through the scanner and checks the listing that the recording host collected. Each
 * check builds a fresh ScanRun, sets the host's options before the scan, writes the bytes to a
 * temporary file, and then compares the listing and how the scan ended. Both checks also require
 * the file to be closed afterwards.
 */
#include "ScanTestSupport.h"

#include <gtest/gtest.h>

#include "RiffBuilder.h"
#include "platform/Charset1252.h"
#include "platform/Errors.h"

using namespace brisquen;

// Bare chunks with no RIFF around them. Each takes an 8-byte header and 2 bytes of body, so the
// second starts at 10, listed as 0000000A. The empty last string is the closing line.
const std::string kTwoChunks = riff::Chunk("00dc", "ab") + riff::Chunk("01wb", "cd");
const std::vector<std::string> kTwoChunksListing = {
    "00000000: 00dc 2 .. video chunk - compressed DIB", "0000000A: 01wb 2 .. audio chunk", ""};

// The last line gets a line feed too, so a missing empty closing line still shows as a difference.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string RenderedAsText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    AppendLineAsUtf8(text, line);
    text += '\n';
  }
  return text;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

void ExpectListing(const ListingCase& c) {
  // The case is const, so its plan is copied. Declared before run, the copy is destroyed after the
  // scanner that was given its address.
  FileFaults faults = c.faults;
  ScanRun run;
  run.host.showJunk = c.options.showJunk;
  run.host.showIndexTable = c.options.showIndexTable;
  // Only a case that plans a fault sets a plan: the others read through the window as a
  // scan in the program does.
  if (faults.PlansAny()) run.scanner.PlanFileFaults(&faults);
  const ScanResult result = run.scanner.ScanFile(run.files.Write("f.avi", c.bytes));
  EXPECT_EQ(Joined(run.host.lines), Joined(c.expected));
  EXPECT_FALSE(run.scanner.FileOpen());
  EXPECT_TRUE(faults.EveryPlannedFaultFailed()) << "a planned fault was never reached";
  if (c.cause) {
    // A case without a cause is judged by its listing alone.
    EXPECT_EQ(result.end,
              *c.cause == ErrorLineCause::None ? ScanEnd::Finished : ScanEnd::ErrorLine);
    EXPECT_EQ(result.cause, *c.cause);
    EXPECT_EQ(result.osError, 0);  // the test's faults are none of the system's
  }
}

void ExpectArithmeticError(const ArithmeticCase& c) {
  ScanRun run;
  run.host.showJunk = run.host.showIndexTable = c.showOptions;
  const std::string path = run.files.Write("f.avi", c.bytes);
  const ScanResult result = run.scanner.ScanFile(path);
  // The error comes back in the result, so nothing is caught here.
  EXPECT_EQ(result.end, ScanEnd::Error);
  EXPECT_EQ(result.error, c.message);
  EXPECT_EQ(Joined(run.host.lines), Joined(c.expected));
  EXPECT_FALSE(run.scanner.FileOpen());
}
