#include "MendInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "InputFile.h"
#include "checks/StructureReading.h"
#include "decoders/ChunkIds.h"
#include "mend/MendPlan.h"
#include "mend/MendedCopy.h"

using namespace brisquen;

namespace {

[[noreturn]] void Broken(const char* what, size_t size) {
  std::fprintf(stderr, "brisquen mend fuzz: %s (input of %zu bytes)\n", what, size);
  std::abort();
}

// Forms of at most this many bytes in the copies of odd inputs, so that small inputs are
// mended into OpenDML copies of several forms too.
constexpr uint64_t kSmallFormLimit = 2048;

// The folder the copies are written to, made once and emptied after every copy; it goes when
// the run ends, unless a broken copy is left in it to be looked at.
char copyFolder[] = "/tmp/brisquen-mend-fuzz.XXXXXX";

const std::string& CopyFolder() {
  static const std::string folder = [] {
    if (mkdtemp(copyFolder) == nullptr) Broken("cannot make a folder for the copies", 0);
    std::atexit([] { rmdir(copyFolder); });
    return std::string(copyFolder);
  }();
  return folder;
}

std::string FileBytes(const std::string& path) {
  std::string bytes;
  std::FILE* const file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char block[65536];
  for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

// The chunks of the copy's movi lists, in order, are the plan's kept chunks of the input.
void CheckKeptChunks(const std::string& input, const ChunkTree& inputTree, const MendPlan& plan,
                     const std::string& copy, const ChunkTree& copyTree, size_t size) {
  uint64_t previous = 0;
  for (size_t k = 0; k < plan.kept.size(); ++k) {
    const ChunkNode& node = inputTree[plan.kept[k]];
    if (k > 0 && node.offset <= previous) Broken("kept chunks out of the input's order", size);
    // A chunk kept with the length its old index gives it is whole with that length.
    const uint32_t keptSize = KeptSize(plan, node, plan.kept[k]);
    if (node.BodyStart() + keptSize > input.size()) Broken("a kept chunk is not whole", size);
    previous = node.offset;
  }
  size_t k = 0;
  for (uint32_t i = 0; i < copyTree.Size(); ++i) {
    const ChunkNode& node = copyTree[i];
    // The movi of each form: a list of that type among the headers is a header.
    if (node.IsList() || node.depth != 2 || copyTree[node.parent].type != kMoviType ||
        IsStandardIndexId(node.id))
      continue;
    if (k == plan.kept.size()) Broken("the copy holds a chunk the plan did not keep", size);
    const ChunkNode& kept = inputTree[plan.kept[k]];
    const uint32_t keptSize = KeptSize(plan, kept, plan.kept[k]);
    ++k;
    // Its id and body as the input has them; its size the one the copy keeps it with.
    if (keptSize != node.size || node.End() > copy.size() ||
        copy.compare(node.offset, kChunkIdAt + 4, input, kept.offset, kChunkIdAt + 4) != 0 ||
        copy.compare(node.BodyStart(), node.size, input, kept.BodyStart(), keptSize) != 0)
      Broken("a chunk of the copy differs from the input's", size);
  }
}

// What the copy may hold beyond the input: a new idx1, standard and super indexes, the
// headers of forms and lists written anew, and header records written at their full size.
uint64_t MostCopyBytes(uint64_t inputSize, const MendPlan& plan, size_t streams) {
  const uint64_t chunks = plan.kept.size();
  const uint64_t forms = plan.layout.forms.size();
  const uint64_t indexes =
      forms > 1 ? forms * streams * 32 + chunks * 8 + streams * (8 + 24 + 16 * forms) + forms * 24
                : 0;
  return inputSize + 8 + 16 * chunks + indexes + 12 * plan.restoredLists.size() +
         256 * plan.resized.size() + plan.layout.filled;
}

}  // namespace

void MendFuzzInput(const uint8_t* data, size_t size) {
  static InputFile input;
  const std::string& name = input.Write(data, size);
  const std::string original(reinterpret_cast<const char*>(data), size);
  TByteFile file;
  if (!file.Open(name)) Broken("cannot open the input", size);
  const StructureResult reading = ReadStructure(file);
  if (reading.end != ReadEnd::Finished || reading.findings.Total() == 0) return;
  SizedFile sized(file, reading.fileSize);
  MendInput mendInput{reading.tree, sized};
  if (size % 2 == 1) mendInput.formLimit = kSmallFormLimit;
  const int inputFd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (inputFd < 0) Broken("cannot open the input again", size);
  const std::string out = CopyFolder() + "/out.avi";
  for (const uint32_t form : AviForms(reading.tree)) {
    const MendPlan plan = PlanMend(mendInput, form);
    if (plan.verdict != MendPlan::Verdict::Mend) continue;
    const MendWriteResult written = WriteMendedCopy(mendInput, inputFd, plan, out, true);
    if (written.end != MendWriteEnd::Written) Broken("a copy of a plan was not written", size);
    const std::string copy = FileBytes(out);
    if (copy.size() != written.size) Broken("the copy's size is not the size written", size);
    const StructureResult check = ReadStructure(out);
    if (check.end != ReadEnd::Finished) Broken("the copy cannot be read back", size);
    if (check.findings.Errors() > 0) {
      for (const Finding& finding : check.findings.Listed())
        if (finding.severity == Severity::Error)
          std::fprintf(stderr, "%llX %s\n", static_cast<unsigned long long>(finding.offset),
                       finding.message.c_str());
      Broken("the copy has errors", size);
    }
    CheckKeptChunks(original, reading.tree, plan, copy, check.tree, size);
    if (copy.size() > MostCopyBytes(size, plan, plan.superIndexes.size()))
      Broken("the copy holds more than the input and its new headers", size);
    std::remove(out.c_str());
  }
  close(inputFd);
  if (FileBytes(name) != original) Broken("the input was changed", size);
}
