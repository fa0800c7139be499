// Damage at random places of sound files, of every kind the reading tells apart: a file cut
// anywhere, a sector of 512 bytes or 4 KiB lost, inserted, zeroed or overwritten with another
// file's text, a bit flipped in a size, an id, a list type or an index entry, a count of the
// headers changed, another file joined after it. For each case: one to three findings, one of
// them near the damage; a mended copy that holds exactly the data chunks the damage left whole,
// in order and byte for byte, and has no error; the input unchanged. A count changed leaves
// every chunk whole: its copy holds them all and the count as it was before. The suite runs a few
// hundred cases from a fixed seed; scripts/random-damage runs thousands with random seeds
// (BRISQUEN_DAMAGE_SEED, BRISQUEN_DAMAGE_CASES, BRISQUEN_DAMAGE_FILES: more sound files, separated
// by colons, and BRISQUEN_DAMAGE_KEEP: a folder where the damaged files of failing cases are kept).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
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
    expected.push_back(
        (chunk.asBefore ? made.before : made.bytes).substr(chunk.offset, chunk.end - chunk.offset));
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
  if (made.kind == damage::Kind::CountChanged) {
    const uint64_t at = damage::FieldAt(copy, made.countId, made.countNth, made.countField);
    if (at == 0 || damage::NumberAt(copy, at) != made.count) return "the count is not corrected";
  }
  if (!ffmpeg.empty()) {
    const ProgramRun run = RunProgram(
        QString::fromStdString(ffmpeg),
        {"-nostdin", "-v", "error", "-i", QString::fromStdString(out), "-f", "null", "-"});
    if (!(run.err + run.out).empty()) return "ffmpeg: " + run.err.substr(0, 200);
  }
  return "";
}

constexpr uint64_t kSuiteSeed = 2027;

// The cases of the suite's seed whose damage the reading or the mending does not yet handle:
// none now. A case found failing is listed here until it is handled; one listed that passes is
// reported, so that the list only shrinks; scripts/random-damage counts every case.
const std::set<uint64_t> kStillFailing = {};

TEST(RandomDamage, EachCaseHasFewFindingsNearItAndACopyOfTheChunksItLeftWhole) {
  const uint64_t seed = FromEnvironment("BRISQUEN_DAMAGE_SEED", kSuiteSeed);
  const uint64_t cases = FromEnvironment("BRISQUEN_DAMAGE_CASES", 320);
  const QString ffmpegPath = QStandardPaths::findExecutable("ffmpeg");
  std::mt19937_64 random(seed);
  const std::vector<Input> inputs = Inputs();
  // The known failures are those of the suite's own cases: other seeds or files draw others.
  const bool suite = seed == kSuiteSeed && inputs.size() == 3;
  using damage::Kind;
  constexpr Kind kKinds[] = {Kind::Cut,
                             Kind::SectorLost,
                             Kind::SectorZeroed,
                             Kind::SectorOverwritten,
                             Kind::SectorInserted,
                             Kind::SizeBitFlipped,
                             Kind::IdBitFlipped,
                             Kind::ListTypeBitFlipped,
                             Kind::IndexBitFlipped,
                             Kind::CountChanged,
                             Kind::FilesJoined};
  std::map<std::string, uint64_t> failures;
  std::map<std::string, std::pair<uint64_t, uint64_t>> perKind;  // cases, failed
  uint64_t failed = 0, unexpected = 0;
  for (uint64_t n = 0; n < cases; ++n) {
    const Input& input = inputs[n % inputs.size()];
    const Kind kind = kKinds[(n / inputs.size()) % std::size(kKinds)];
    const std::vector<damage::Chunk> chunks = damage::DataChunks(input.bytes);
    ASSERT_GE(chunks.size(), 2u) << input.name;
    const damage::Case made =
        damage::MakeCase(input.bytes, chunks, kind, random, inputs[(n + 1) % inputs.size()].bytes);
    const std::string ffmpeg = input.decodable ? ffmpegPath.toStdString() : std::string();
    const std::string wrong = Judge(made, ffmpeg);
    const bool known = suite && kStillFailing.count(n) != 0;
    ++perKind[damage::KindName(kind)].first;
    EXPECT_TRUE(!known || !wrong.empty())
        << "case " << n << " passes now: take it from the known failures";
    if (wrong.empty()) continue;
    ++failed;
    ++perKind[damage::KindName(kind)].second;
    // Grouped by what went wrong, without the numbers of the case.
    ++failures[std::string(damage::KindName(kind)) + ": " +
               wrong.substr(0, std::min(wrong.find(':'), wrong.find_first_of("0123456789")))];
    // The failing files kept, to become fixtures.
    if (const char* keep = std::getenv("BRISQUEN_DAMAGE_KEEP"); keep != nullptr) {
      const std::string name = std::string(keep) + "/case-" + std::to_string(n) + ".avi";
      std::ofstream(name, std::ios::binary) << made.bytes;
    }
    if (known) continue;
    if (++unexpected <= 10)
      ADD_FAILURE() << "case " << n << ", " << input.name << ", " << made.Describe() << ": "
                    << wrong;
  }
  std::cout << cases << " cases from seed " << seed << ", " << failed << " failed\n";
  for (const auto& [kind, counts] : perKind)
    std::cout << "  " << kind << ": " << counts.first << " cases, " << counts.second << " failed\n";
  for (const auto& [what, count] : failures) std::cout << "  " << count << " " << what << "\n";
  EXPECT_EQ(unexpected, 0u);
}

}  // namespace
