// The window on the same workloads: from F5 to the last line on screen, how long the
// window's own events wait meanwhile, how soon "Stop" takes, and the memory the listing holds;
// then, with a million lines in the output box, scrolling through them and copying them.
// Run one benchmark a process (bench/run does) for the memory figures to be its own.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "Processes.h"
#include "Unit1.h"
#include "platform/Application.h"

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

void Window(benchmark::State& state, const std::string& workload, bool junk, bool index) {
  const double startupMiB = ResidentMiB();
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

// Page Down from the first line to the last, each page painted at once: the time of a
// repaint, on average and at worst.
void ScrollPageByPage(benchmark::State& state) {
  const auto form = FormWithMillionLines(state);
  TMemo& memo = *form->Memo1;
  double worstMs = 0;
  size_t repaints = 0, overFrame = 0;
  for (auto _ : state) {
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    double totalNs = 0;
    repaints = 0;
    const size_t lastTop = memo.Lines.Count() - memo.VisibleLines();
    while (memo.TopLine() < lastTop) {
      QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
      QApplication::sendEvent(&memo, &pageDown);
      QElapsedTimer clock;
      clock.start();
      memo.viewport()->repaint();
      const qint64 ns = clock.nsecsElapsed();
      totalNs += static_cast<double>(ns);
      worstMs = std::max(worstMs, static_cast<double>(ns) / 1e6);
      if (ns > 16000000) ++overFrame;
      ++repaints;
    }
    state.SetIterationTime(totalNs / 1e9 / static_cast<double>(std::max<size_t>(1, repaints)));
  }
  state.counters["lines"] = static_cast<double>(memo.Lines.Count());
  state.counters["repaints"] = static_cast<double>(repaints);
  state.counters["worst_repaint_ms"] = worstMs;
  state.counters["repaints_over_16ms"] = static_cast<double>(overFrame);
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

#define WINDOW_BENCHMARK(name, ...)            \
  BENCHMARK_CAPTURE(Window, name, __VA_ARGS__) \
      ->UseManualTime()                        \
      ->Unit(benchmark::kMillisecond)          \
      ->Iterations(3)

WINDOW_BENCHMARK(hour, "hour.avi", false, false);
WINDOW_BENCHMARK(hour_index, "hour.avi", false, true);
WINDOW_BENCHMARK(noise, "noise.bin", false, false);
WINDOW_BENCHMARK(junk, "junk.avi", true, false);
// Listings indented two spaces deeper a line: 16,384 lines of 269 MB of text, and 65,536 of
// 4.3 GB, spelt out.
WINDOW_BENCHMARK(hdrl_64k, "hdrl-64k.avi", false, false);
WINDOW_BENCHMARK(hdrl_256k, "hdrl-256k.avi", false, false);
BENCHMARK(StopDuringScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// The time of one repaint, on average over the pages of the listing.
BENCHMARK(ScrollPageByPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CopyAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
