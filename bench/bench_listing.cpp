// brisquen-list against the plainest C walkers and xxd, each a process writing to /dev/null, on
// the same workloads in the same run: the figures that count are the ratios.

#include <benchmark/benchmark.h>

#include <string_view>

#include "Processes.h"

namespace {

void Run(benchmark::State& state, std::vector<std::string> argv) {
  if (argv.front().empty()) {
    state.SkipWithError("the limit walker was not found when the tree was configured");
    return;
  }
  for (std::string& arg : argv)
    if (arg.rfind("work:", 0) == 0) arg = WorkloadPath(arg.substr(5));
  long peakKiB = 0;
  for (auto _ : state) {
    const ProcessCost cost = RunToDevNull(argv);
    // 1 is a listing that ends at an error line, as bytes that form no id do.
    if (cost.exitStatus != 0 && cost.exitStatus != 1) {
      state.SkipWithError("the program failed; are the workloads made (bench/run)?");
      break;
    }
    state.SetIterationTime(cost.seconds);
    peakKiB = std::max(peakKiB, cost.peakRssKiB);
  }
  state.counters["peak_rss_MiB"] = static_cast<double>(peakKiB) / 1024.0;
}

#define LISTING_BENCHMARK(name, ...)                                  \
  BENCHMARK_CAPTURE(Run, name, std::vector<std::string>{__VA_ARGS__}) \
      ->UseManualTime()                                               \
      ->Unit(benchmark::kMillisecond)                                 \
      ->MinTime(2.0)

// An hour of video with audio: about 185,000 chunks.
LISTING_BENCHMARK(hour_brisquen_list, BRISQUEN_LIST, "work:hour.avi");
LISTING_BENCHMARK(hour_limit_walker, LIMIT_WALKER, "work:hour.avi");
// Its idx1 of as many entries, listed entry by entry.
LISTING_BENCHMARK(hour_index_brisquen_list, BRISQUEN_LIST, "--index", "work:hour.avi");
LISTING_BENCHMARK(hour_index_limit_walker, LIMIT_WALKER, "-i", "work:hour.avi");
// 8 MiB that form no id: stepped over one byte at a time.
LISTING_BENCHMARK(noise_brisquen_list, BRISQUEN_LIST, "work:noise.bin");
LISTING_BENCHMARK(noise_limit_walker, LIMIT_WALKER, "work:noise.bin");
// The structure reading of the hour: its checks, with every idx1 entry held to its chunk, and
// its JSON document with the entries.
LISTING_BENCHMARK(hour_check_brisquen_list, BRISQUEN_LIST, "--check", "work:hour.avi");
LISTING_BENCHMARK(hour_json_brisquen_list, BRISQUEN_LIST, "--json", "work:hour.avi");
// A JUNK chunk of 16 MiB as a hex dump.
LISTING_BENCHMARK(junk_brisquen_list, BRISQUEN_LIST, "--junk", "work:junk.avi");
LISTING_BENCHMARK(junk_limit_walker, LIMIT_WALKER, "-j", "work:junk.avi");
LISTING_BENCHMARK(junk_xxd, XXD, "work:junk.avi");
// A sparse OpenDML capture of about 20 GiB: 420,000 chunks in 21 RIFF forms.
LISTING_BENCHMARK(capture_brisquen_list, BRISQUEN_LIST, "work:capture.avi");
LISTING_BENCHMARK(capture_pread_walker, PREAD_WALKER, "work:capture.avi");
// Its checks, both streams' standard indexes held to their chunks.
LISTING_BENCHMARK(capture_check_brisquen_list, BRISQUEN_LIST, "--check", "work:capture.avi");

}  // namespace

// Mending the OpenDML workload cut inside its last form, against a plain copy of the same file:
// the copy is written, flushed and read back by the checks; cp only writes.
LISTING_BENCHMARK(opendml_cut_mend_brisquen_list, BRISQUEN_LIST, "--mend", "--force",
                  "work:opendml-cut.avi", "work:opendml-mended.avi");
LISTING_BENCHMARK(opendml_cut_cp, "/bin/cp", "work:opendml-cut.avi", "work:opendml-cp.avi");

// The frame check against ffmpeg decoding every frame to nothing with its default threads:
// ten minutes of MPEG-4 Part 2 and of H.264 at 640 x 360 with MP3 audio, and 1.2 GiB of raw
// video. Exit status 0 for both: the files are sound.
#define FRAMES_BENCHMARK(name, file)                                                            \
  LISTING_BENCHMARK(name##_frames_brisquen_list, BRISQUEN_LIST, "--frames", "work:" file);      \
  LISTING_BENCHMARK(name##_ffmpeg, FFMPEG, "-nostdin", "-v", "error", "-i", "work:" file, "-f", \
                    "null", "-")
FRAMES_BENCHMARK(mpeg4_10min, "mpeg4-10min.avi");
FRAMES_BENCHMARK(h264_10min, "h264-10min.avi");
FRAMES_BENCHMARK(raw_1g, "raw-1g.avi");

BENCHMARK_MAIN();
