// The window on the same workloads: from F5 to the last line on screen, how long the
// window's own events wait meanwhile, how soon "Stop" takes, and the memory the listing holds;
// then, with a million lines in the output box, scrolling through them and copying them. And
// the structure window: opening it on the hour and the capture, and paging through an idx1.
// Run one benchmark a process (bench/run does) for the memory figures to be its own.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "Processes.h"
#include "platform/Application.h"
#include "shell/HexPane.h"
#include "shell/StructureWindow.h"
#include "shell/Unit1.h"

using namespace brisquen;

namespace {

double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kib = 0;
  while (status >> key)
    if (key == "VmRSS:") {
      status >> kib;
      break;
    }
  return static_cast<double>(kib) / 1024.0;
}

double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The longest wait of a timer due every 5 ms while the scan runs: how long a repaint, a
// resize or a click waits at worst.
class EventGapProbe {
 public:
  EventGapProbe() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (clock_.isValid()) worstMs_ = std::max(worstMs_, clock_.nsecsElapsed() / 1e6 - 5.0);
      clock_.restart();
    });
    timer_.start();
    clock_.start();
  }
  // Counting the wait that is still going on: a scan that never let the timer run shows here.
  double WorstMs() const { return std::max(worstMs_, clock_.nsecsElapsed() / 1e6 - 5.0); }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  double worstMs_ = 0;
};

void PressF5(TForm1& form) {
  QTest::keyPress(form.Edit1, Qt::Key_F5);
  QTest::keyRelease(form.Edit1, Qt::Key_F5);
}

// A window that has scanned a small file once, as brisquen-list's runs are measured after runs
// that warmed up: the first scan of a process loads the code it runs and the glyphs it paints.
void WarmUp() {
  TForm1 form;
  form.show();
  form.Edit1->SetText(WorkloadPath("hdrl-64k.avi"));
  PressF5(form);
  form.Memo1->Flush();
  form.Memo1->repaint();
}

// Fresh main windows scanning the workload, one an iteration, from F5 to the closing line on
// screen.
void ScanInFreshWindows(benchmark::State& state, const std::string& workload, bool junk, bool index,
                        double startupMiB) {
  double worstGapMs = 0;
  size_t lines = 0;
  size_t storeBytes = 0;
  for (auto _ : state) {
    auto form = std::make_unique<TForm1>();
    form->show();
    form->ShowJunkCheckBox->setChecked(junk);
    form->ShowIndexTableCheckBox->setChecked(index);
    form->Edit1->SetText(WorkloadPath(workload));
    QApplication::processEvents();
    EventGapProbe probe;
    QElapsedTimer clock;
    clock.start();
    PressF5(*form);
    form->Memo1->Flush();
    form->Memo1->repaint();  // the closing line on screen
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    worstGapMs = std::max(worstGapMs, probe.WorstMs());
    lines = form->Memo1->Lines.Count();
    storeBytes = form->Memo1->Lines.Store().BytesHeld();
    if (lines == 0) state.SkipWithError("no listing; are the workloads made (bench/run)?");
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["worst_event_wait_ms"] = worstGapMs;
  state.counters["startup_rss_MiB"] = startupMiB;
  state.counters["peak_rss_MiB"] = PeakResidentMiB();
  state.counters["bytes_per_line"] =
      lines ? (PeakResidentMiB() - startupMiB) * 1048576.0 / static_cast<double>(lines) : 0;
  // What the output box's store holds, blocks and index, a line.
  state.counters["store_bytes_per_line"] =
      lines ? static_cast<double>(storeBytes) / static_cast<double>(lines) : 0;
}

void Window(benchmark::State& state, const std::string& workload, bool junk, bool index) {
  const double startupMiB = ResidentMiB();
  WarmUp();
  ScanInFreshWindows(state, workload, junk, index, startupMiB);
}

// The first scan of a process that has scanned nothing before: its code, its glyphs and its
// first memory come with it, as when the window is started on a file.
void FirstScan(benchmark::State& state, const std::string& workload) {
  ScanInFreshWindows(state, workload, false, false, ResidentMiB());
}

// "Stop" pressed 30 ms into a scan of bytes that form no id: how long until the scan ends.
void StopDuringScan(benchmark::State& state) {
  double worstMs = 0;
  for (auto _ : state) {
    TForm1 form;
    form.show();
    form.Edit1->SetText(WorkloadPath("noise.bin"));
    QElapsedTimer sinceStop;
    QTimer::singleShot(30, form.StopButton, [&] {
      sinceStop.start();
      QTest::mouseClick(form.StopButton, Qt::LeftButton);
    });
    PressF5(form);
    // A stopped walk ends with the closing line; one that ran to the end, with "Read error".
    const size_t lines = form.Memo1->Lines.Count();
    if (!sinceStop.isValid() || lines == 0 || form.Memo1->Lines[lines - 1].Length() != 0) {
      state.SkipWithError("the scan ended before Stop was pressed");
      break;
    }
    state.SetIterationTime(sinceStop.nsecsElapsed() / 1e9);
    worstMs = std::max(worstMs, sinceStop.nsecsElapsed() / 1e6);
  }
  state.counters["worst_stop_ms"] = worstMs;
}

// The window holding a listing of about a million lines (the JUNK file with "Show JUNK").
std::unique_ptr<TForm1> FormWithMillionLines(benchmark::State& state) {
  auto form = std::make_unique<TForm1>();
  form->show();
  form->ShowJunkCheckBox->setChecked(true);
  form->Edit1->SetText(WorkloadPath("junk.avi"));
  QApplication::processEvents();
  PressF5(*form);
  form->Memo1->Flush();
  if (form->Memo1->Lines.Count() < 1000000)
    state.SkipWithError("the listing is short; are the workloads made (bench/run)?");
  return form;
}

// The repaints of a page-by-page scroll: their mean, the worst, and how many took longer than
// a frame at 60 frames a second.
struct RepaintTimes {
  double totalNs = 0;
  double worstMs = 0;
  size_t repaints = 0;
  size_t overFrame = 0;

  void Add(qint64 ns) {
    totalNs += static_cast<double>(ns);
    worstMs = std::max(worstMs, static_cast<double>(ns) / 1e6);
    if (ns > 16000000) ++overFrame;
    ++repaints;
  }
  double MeanSeconds() const {
    return totalNs / 1e9 / static_cast<double>(std::max<size_t>(1, repaints));
  }
  void Count(benchmark::State& state) const {
    state.counters["repaints"] = static_cast<double>(repaints);
    state.counters["worst_repaint_ms"] = worstMs;
    state.counters["repaints_over_16ms"] = static_cast<double>(overFrame);
  }
};

// Page Down from the first line to the last, each page painted at once: the time of a
// repaint, on average and at worst.
void ScrollPageByPage(benchmark::State& state) {
  const auto form = FormWithMillionLines(state);
  TMemo& memo = *form->Memo1;
  RepaintTimes times;
  for (auto _ : state) {
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    times = {};
    const size_t lastTop = memo.Lines.Count() - memo.VisibleLines();
    while (memo.TopLine() < lastTop) {
      QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
      QApplication::sendEvent(&memo, &pageDown);
      QElapsedTimer clock;
      clock.start();
      memo.viewport()->repaint();
      times.Add(clock.nsecsElapsed());
    }
    state.SetIterationTime(times.MeanSeconds());
  }
  state.counters["lines"] = static_cast<double>(memo.Lines.Count());
  times.Count(state);
}

// Ctrl+A and Ctrl+C of a million lines: how long until the clipboard holds them.
void CopyAll(benchmark::State& state) {
  const auto form = FormWithMillionLines(state);
  TMemo& memo = *form->Memo1;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
  }
  state.counters["characters"] = static_cast<double>(QApplication::clipboard()->text().size());
}

// Resident and peak resident memory from the kernel's own count; the peak is reset by
// ResetPeakResident, so that a benchmark's peak is its own and not an earlier one's.
double StatusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kib = 0;
  while (status >> key)
    if (key == field) {
      status >> kib;
      break;
    }
  return static_cast<double>(kib) / 1024.0;
}

void ResetPeakResident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Handles the window's events until `done` holds: the reading's batches arrive as posted
// events, and the probe's timer wakes the loop every 5 ms besides.
template <typename Done>
void RunEventsUntil(Done done) {
  while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The structure window opened on a workload: how soon its tree shows the first chunks, how soon
// it holds every chunk of the file (idx1, the last, included), and how soon the reading ends
// with the findings made, against brisquen-list --check on the same file in the same run;
// how long the window's events wait meanwhile, and the memory a node costs.
void StructureWindowOpening(benchmark::State& state, const std::string& workload) {
  const std::string path = WorkloadPath(workload);
  const ProcessCost check = RunToDevNull({BRISQUEN_LIST, "--check", path});
  if (check.exitStatus != 0) state.SkipWithError("brisquen-list --check failed on the workload");
  double firstRowsMs = 0, wholeTreeMs = 0, worstGapMs = 0, residentMiB = 0, peakMiB = 0;
  double beforeMiB = 0, openMs = 0;
  uint32_t nodes = 0;
  for (auto _ : state) {
    // The window costs what it costs whatever the file: the memory of a node is what the
    // window holds beyond what it holds for an empty file.
    QElapsedTimer opening;
    opening.start();
    auto window = std::make_unique<StructureWindow>();
    window->show();
    window->ShowFile("/dev/null");
    RunEventsUntil([&] { return !window->Reading(); });
    window->repaint();
    openMs = static_cast<double>(opening.nsecsElapsed()) / 1e6;
    if (residentMiB == 0) {
      beforeMiB = StatusMiB("VmRSS:");
      ResetPeakResident();
    }
    EventGapProbe probe;
    QElapsedTimer clock;
    clock.start();
    window->ShowFile(path);
    ChunkTreeModel& model = window->Model();
    RunEventsUntil([&] { return model.rowCount() > 0 || !window->Reading(); });
    firstRowsMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // The last chunk of the file is in the tree once the reading has covered the file.
    RunEventsUntil([&] {
      return window->Progress->value() == window->Progress->maximum() || !window->Reading();
    });
    wholeTreeMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    RunEventsUntil([&] { return !window->Reading(); });
    window->repaint();
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    worstGapMs = std::max(worstGapMs, probe.WorstMs());
    nodes = model.Tree().Size();
    // The first window's memory: later ones reuse what the first gave back.
    if (residentMiB == 0) {
      residentMiB = StatusMiB("VmRSS:");
      peakMiB = StatusMiB("VmHWM:");
    }
  }
  state.counters["nodes"] = nodes;
  state.counters["open_empty_ms"] = openMs;
  state.counters["first_rows_ms"] = firstRowsMs;
  state.counters["whole_tree_ms"] = wholeTreeMs;
  state.counters["check_ms"] = check.seconds * 1000;
  state.counters["worst_event_wait_ms"] = worstGapMs;
  const double perNode = nodes ? 1048576.0 / nodes : 0;
  state.counters["bytes_per_node_after"] = (residentMiB - beforeMiB) * perNode;
  state.counters["bytes_per_node_peak"] = (peakMiB - beforeMiB) * perNode;
}

// The idx1 of the hour (185,541 entries) expanded and paged through from its first entry to
// its last with Page Down, each page painted at once: the time of a repaint.
void StructureIdx1Scrolling(benchmark::State& state) {
  StructureWindow window;
  window.show();
  window.ShowFile(WorkloadPath("hour.avi"));
  RunEventsUntil([&] { return !window.Reading(); });
  const ChunkTree& tree = window.Model().Tree();
  uint32_t idx1 = kNoNode;
  for (uint32_t i = 0; i < tree.Size(); ++i)
    if (tree[i].body == BodyKind::Idx1) idx1 = i;
  if (idx1 == kNoNode) return state.SkipWithError("no idx1; are the workloads made (bench/run)?");
  const QModelIndex table = window.Model().IndexOfNode(idx1);
  const int entries = window.Model().rowCount(table);
  RepaintTimes times;
  for (auto _ : state) {
    window.Tree->setFocus();
    window.Tree->setCurrentIndex(window.Model().index(0, 0, table));
    window.Tree->scrollTo(window.Tree->currentIndex(), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    times = {};
    while (window.Tree->currentIndex().row() < entries - 1) {
      QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
      QElapsedTimer clock;
      clock.start();
      QApplication::sendEvent(window.Tree, &pageDown);
      window.Tree->viewport()->repaint();
      window.Bytes->viewport()->repaint();
      times.Add(clock.nsecsElapsed());
    }
    state.SetIterationTime(times.MeanSeconds());
  }
  state.counters["entries"] = entries;
  times.Count(state);
}

#define WINDOW_BENCHMARK(name, ...)            \
  BENCHMARK_CAPTURE(Window, name, __VA_ARGS__) \
      ->UseManualTime()                        \
      ->Unit(benchmark::kMillisecond)          \
      ->Iterations(3)

WINDOW_BENCHMARK(hour, "hour.avi", false, false);
WINDOW_BENCHMARK(hour_index, "hour.avi", false, true);
WINDOW_BENCHMARK(noise, "noise.bin", false, false);
// A million small chunks, and their idx1 of as many entries.
WINDOW_BENCHMARK(c1m, "c1m.avi", false, false);
WINDOW_BENCHMARK(c1m_index, "c1m.avi", false, true);
WINDOW_BENCHMARK(junk, "junk.avi", true, false);
// The sparse OpenDML capture of 20 GiB: 420,000 chunks in 21 RIFF forms.
WINDOW_BENCHMARK(capture, "capture.avi", false, false);
// Listings indented two spaces deeper a line: 16,384 lines of 269 MB of text, and 65,536 of
// 4.3 GB, spelt out.
WINDOW_BENCHMARK(hdrl_64k, "hdrl-64k.avi", false, false);
WINDOW_BENCHMARK(hdrl_256k, "hdrl-256k.avi", false, false);
// Each in a process of its own (bench/run), its one scan the first.
BENCHMARK_CAPTURE(FirstScan, hour, "hour.avi")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(FirstScan, c1m, "c1m.avi")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(FirstScan, c4m, "c4m.avi")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(StopDuringScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// The time of one repaint, on average over the pages of the listing.
BENCHMARK(ScrollPageByPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CopyAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// The structure window: opened on the hour, on a million small chunks and on the 20 GiB
// capture, and the hour's idx1.
BENCHMARK_CAPTURE(StructureWindowOpening, hour, "hour.avi")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(StructureWindowOpening, c1m, "c1m.avi")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(StructureWindowOpening, c4m, "c4m.avi")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// 16 million chunks and as many idx1 entries: the window's memory a node at that size.
BENCHMARK_CAPTURE(StructureWindowOpening, c16m, "c16m.avi")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(StructureWindowOpening, capture, "capture.avi")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(StructureIdx1Scrolling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TApplication application(argc, argv);
  application.Title = "Brisquen";
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
