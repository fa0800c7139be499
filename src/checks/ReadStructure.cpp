/*
 * Reads a file's chunk tree and, where the options ask for it and the reading finished, runs the
 * checks over that tree. The overload that takes a path opens the file and hands it to the other.
 * The reader and the checks share one SizedFile, so a read that failed under a check is seen once
 * the checks are over.
 */
#include "checks/CheckRules.h"
#include "checks/StructureChecks.h"
#include "checks/StructureReading.h"
#include "tree/StructureReader.h"

namespace brisquen {

StructureResult ReadStructure(const std::string& path, const ReadOptions& options,
                              const MoreChecks& alsoCheck) {
  TByteFile file;
  if (!file.Open(path)) {
    StructureResult result;
    result.end = ReadEnd::NotOpened;
    // In the words the command line uses ("Is a FIFO, not a regular file").
    result.problem = "the file cannot be opened: " + file.OpenFailure();
    return result;
  }
  return ReadStructure(file, options, alsoCheck);
}

StructureResult ReadStructure(TByteFile& file, const ReadOptions& options,
                              const MoreChecks& alsoCheck) {
  StructureResult result;
  const int64_t size = file.Size();
  // Tested before the cast below, which would turn a negative size into a huge one.
  if (size < 0) {
    result.end = ReadEnd::ReadFailed;
    result.problem = "the size of the file cannot be obtained";
    return result;
  }
  result.fileSize = static_cast<uint64_t>(size);
  SizedFile sized(file, result.fileSize);
  StructureReader reader(sized, result.tree, options);
  result.end = reader.Read();
  if (result.end == ReadEnd::ReadFailed)
    result.problem = "reading the file failed at " + HexOffset(reader.FailedAt());
  if (result.end == ReadEnd::Finished && options.check) {
    result.findings = FindingList(options.everyFinding);
    ChunkBodies bodies(sized);
    Checking checking{result.tree, result.fileSize, bodies, result.findings, options.stop};
    // The rules run first. The comma then calls alsoCheck, which returns nothing, and takes the
    // stop flag as the answer; a reading already stopped never reaches it.
    if (!RunChecks(checking) || (alsoCheck && (alsoCheck(checking), checking.Stopped()))) {
      result.end = ReadEnd::Stopped;
      result.findings = FindingList{};
    } else if (sized.Failed()) {
      // Findings made from what could not be read would be false.
      result.end = ReadEnd::ReadFailed;
      result.problem = "reading a record or an index table of the file failed";
      result.findings = FindingList{};
    }
    result.findings.Finish();
  }
  result.readsPastEnd = sized.ReadsPastEnd();
  return result;
}

}  // namespace brisquen
