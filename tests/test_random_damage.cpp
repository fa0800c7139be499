// Damage at random places of sound files, of every kind the reading tells apart: a file cut
// anywhere, a sector of 512 bytes or 4 KiB lost, zeroed or overwritten with another file's
// text. For each case: one to three findings, one of them near the damage; a mended copy that
// holds exactly the data chunks the damage left whole, in order and byte for byte, and has no
// error; the input unchanged. The suite runs a few hundred cases from a fixed seed;
// scripts/random-damage runs thousands with random seeds (BRISQUEN_DAMAGE_SEED,
// BRISQUEN_DAMAGE_CASES, BRISQUEN_DAMAGE_FILES: more sound files, separated by colons, and
// BRISQUEN_DAMAGE_KEEP: a folder where the damaged files of failing cases are kept).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "AviFixtures.h"
#include "GoldenFiles.h"
#include "ProgramRun.h"
#include "RandomDamage.h"
#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "TestFiles.h"
#include "decoders/ChunkIds.h"
#include "mend/MendPlan.h"
#include "mend/MendWriter.h"
#include "mend/MendedCopy.h"

using namespace brisquen;

namespace {

uint64_t FromEnvironment(const char* name, uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

// A sound file of many frames of varied sizes, odd ones among them, whose bytes form no id.
std::string ManyFrames() {
  avi::Parts parts;
  parts.movi.clear();
  for (uint32_t i = 0; i < 48; ++i)
    parts.movi.emplace_back("00dc", riff::NoIdBytes(300 + (i * 977) % 3100, i + 1));
  parts.totalFrames = parts.length = static_cast<uint32_t>(parts.movi.size());
  return avi::SoundAvi(parts);
}

struct Input {
  std::string name;
  std::string bytes;
  bool decodable;  // its frames are real, so ffmpeg can be asked to decode a copy
};

std::vector<Input> Inputs() {
  std::vector<Input> inputs = {{"video-pcm.avi", ReadWhole(DataPath("video-pcm.avi")), true},
                               {"audio-only.avi", ReadWhole(DataPath("audio-only.avi")), true},
                               {"many-frames", ManyFrames(), false}};
  std::stringstream more(
      std::getenv("BRISQUEN_DAMAGE_FILES") != nullptr ? std::getenv("BRISQUEN_DAMAGE_FILES") : "");
  for (std::string path; std::getline(more, path, ':');)
    if (!path.empty()) inputs.push_back({path, ReadWhole(path), true});
  return inputs;
}

// What went wrong with one case, or nothing.
std::string Judge(const damage::Case& made, const std::string& ffmpeg) {
  TestFiles files;
  const std::string path = files.Write("damaged.avi", made.bytes);
  TByteFile file;
  if (!file.Open(path)) return "cannot open";
  const StructureResult reading = ReadStructure(file);
  const uint64_t findings = reading.findings.Total();
  if (findings == 0) return "no findings";
  if (findings > 3) return std::to_string(findings) + " findings";
  if (made.kind != damage::Kind::Cut) {
    // Near the damage: from the chunk that holds its first byte to a frame's length after it,
    // or at a list that holds it.
    constexpr uint64_t kNear = 64 * 1024;
    const uint32_t holder = reading.tree.FindAtOrBefore(made.at);
    const uint64_t from = holder == kNoNode ? 0 : reading.tree[holder].offset;
    bool near = false;
    for (const Finding& finding : reading.findings.Listed()) {
      near = near || (finding.offset >= from && finding.offset <= made.at + made.length + kNear);
      for (uint32_t list = holder; list != kNoNode; list = reading.tree[list].parent)
        near = near || finding.offset == reading.tree[list].offset;
    }
    if (!near) return "no finding near the damage";
  }
  SizedFile sized(file, reading.fileSize);
  const MendInput input{reading.tree, sized};
  const std::vector<uint32_t> forms = AviForms(reading.tree);
  if (forms.empty()) return "no form to mend";
  const MendPlan plan = PlanMend(input, forms.front());
  if (plan.verdict != MendPlan::Verdict::Mend)
    return made.untouched.empty() ? "" : "cannot mend: " + plan.whyNot;
  const std::string out = files.PathOf("mended.avi");
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const MendWriteResult written = WriteMendedCopy(input, fd, plan, out, true);
  close(fd);
  if (written.end != MendWriteEnd::Written) return "not written: " + written.problem;
  if (ReadWhole(path) != made.bytes) return "the input was changed";
  const std::string copy = ReadWhole(out);
  const std::vector<damage::Chunk> kept = damage::DataChunks(copy);
  std::vector<std::string> keptBytes, expected;
  for (const damage::Chunk& chunk : kept)
    keptBytes.push_back(copy.substr(chunk.offset, chunk.end - chunk.offset));
  for (const damage::Chunk& chunk : made.untouched)
    expected.push_back(made.bytes.substr(chunk.offset, chunk.end - chunk.offset));
  // The pad byte of a copy's last chunk is its own.
  const auto body = [](const std::string& chunk) { return chunk.substr(0, chunk.size() & ~1u); };
  bool same = keptBytes.size() == expected.size();
  for (size_t i = 0; same && i < kept.size(); ++i) same = body(keptBytes[i]) == body(expected[i]);
  if (!same)
    return "the copy keeps " + std::to_string(kept.size()) + " chunks, not the " +
           std::to_string(expected.size()) + " the damage left whole";
  TestFiles readBack;
  const StructureResult copied = ReadBytes(readBack, copy);
  if (copied.findings.Errors() != 0) return "the copy has errors";
  if (!ffmpeg.empty()) {
    const ProgramRun run = RunProgram(
        QString::fromStdString(ffmpeg),
        {"-nostdin", "-v", "error", "-i", QString::fromStdString(out), "-f", "null", "-"});
    if (!(run.err + run.out).empty()) return "ffmpeg: " + run.err.substr(0, 200);
  }
  return "";
}

TEST(RandomDamage, EachCaseHasFewFindingsNearItAndACopyOfTheChunksItLeftWhole) {
  const uint64_t seed = FromEnvironment("BRISQUEN_DAMAGE_SEED", 2027);
  const uint64_t cases = FromEnvironment("BRISQUEN_DAMAGE_CASES", 320);
  const QString ffmpegPath = QStandardPaths::findExecutable("ffmpeg");
  std::mt19937_64 random(seed);
  const std::vector<Input> inputs = Inputs();
  constexpr damage::Kind kKinds[] = {damage::Kind::Cut, damage::Kind::SectorLost,
                                     damage::Kind::SectorZeroed, damage::Kind::SectorOverwritten};
  std::map<std::string, uint64_t> failures;
  uint64_t failed = 0;
  for (uint64_t n = 0; n < cases; ++n) {
    const Input& input = inputs[n % inputs.size()];
    const damage::Kind kind = kKinds[(n / inputs.size()) % std::size(kKinds)];
    const std::vector<damage::Chunk> chunks = damage::DataChunks(input.bytes);
    ASSERT_GE(chunks.size(), 2u) << input.name;
    const damage::Case made = damage::MakeCase(input.bytes, chunks, kind, random);
    // ffmpeg for one case in eight: it takes a tenth of a second a file.
    const std::string ffmpeg =
        input.decodable && n % 8 == 0 ? ffmpegPath.toStdString() : std::string();
    const std::string wrong = Judge(made, ffmpeg);
    if (wrong.empty()) continue;
    ++failed;
    ++failures[std::string(damage::KindName(kind)) + ": " + wrong.substr(0, wrong.find(':'))];
    // The failing files kept, to become fixtures.
    if (const char* keep = std::getenv("BRISQUEN_DAMAGE_KEEP"); keep != nullptr) {
      const std::string name = std::string(keep) + "/case-" + std::to_string(n) + ".avi";
      std::ofstream(name, std::ios::binary) << made.bytes;
    }
    if (failed <= 10)
      ADD_FAILURE() << "case " << n << ", " << input.name << ", " << made.Describe() << ": "
                    << wrong;
  }
  std::cout << cases << " cases from seed " << seed << ", " << failed << " failed\n";
  for (const auto& [what, count] : failures) std::cout << "  " << count << " " << what << "\n";
  EXPECT_EQ(failed, 0u);
}

}  // namespace
