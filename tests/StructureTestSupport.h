#pragma once
// Runs the structure reading on bytes written to a file, and shows its tree and findings as
// short lines for readable comparisons.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TestFiles.h"
#include "checks/StructureReading.h"
#include "platform/ByteFile.h"
#include "tree/ChunkBodies.h"
#include "tree/SizedFile.h"

brisquen::StructureResult ReadBytes(TestFiles& files, std::string_view bytes,
                                    const brisquen::ReadOptions& options = {});
// One line a node: two spaces a level, then its offset, id, size and list type, and
// "(bad size)" where the reading found its size wrong.
std::vector<std::string> TreeLines(const brisquen::ChunkTree& tree);
// One line a finding: its kind, "@" and its offset in decimal.
std::vector<std::string> FindingLines(const brisquen::FindingList& findings);

// Bytes read as a file, and their bodies decoded through a file of their own, as a view does.
struct DecodedFile {
  TestFiles files;
  brisquen::StructureResult result;
  TByteFile file;
  std::unique_ptr<brisquen::SizedFile> sized;
  std::unique_ptr<brisquen::ChunkBodies> bodies;

  explicit DecodedFile(std::string_view bytes) : result(ReadBytes(files, bytes)) {
    file.Open(files.PathOf("structure.avi"));
    sized = std::make_unique<brisquen::SizedFile>(file, result.fileSize);
    bodies = std::make_unique<brisquen::ChunkBodies>(*sized);
  }
};
