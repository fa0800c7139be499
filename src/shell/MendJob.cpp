/*
 * Runs a MendSession on a worker thread in two stages: the constructor starts the planning, and
 * Write later starts the writing of the copies. Each stage fills a result on the worker and hands
 * it to Post, which queues a call on this object's thread that joins the worker, clears busy_ and
 * then runs the handler. The atomic stop_ is shared by both threads and the session, while busy_
 * belongs to the object's thread and keeps the stages from overlapping.
 */
#include "shell/MendJob.h"

#include <chrono>
#include <exception>
#include <new>

#include "reports/CheckReport.h"

namespace brisquen {

namespace {

// A line as --mend prints it, without its line feed.
std::string Line(uint64_t offset, std::string_view kind, std::string_view message) {
  std::string line;
  AppendReportLine(line, offset, kind, message);
  // This relies on AppendReportLine ending the line with a line feed; pop_back on an empty string
  // is undefined.
  line.pop_back();
  return line;
}

// A progress report every so often is enough for a bar, and keeps the event loop free.
constexpr auto kProgressEvery = std::chrono::milliseconds(50);

}  // namespace

// One mendable form is enough, since WriteCopies skips the others; with no forms the answer is
// false.
bool MendJob::Planned::Writable() const {
  for (const CopyPlan& copy : copies)
    if (copy.mendable) return true;
  return false;
}

// The session holds a pointer to stop_, so stop_ has to be declared before session_ and outlive
// it.
MendJob::MendJob(std::string path, PlannedHandler onPlanned)
    : session_(std::make_unique<MendSession>(std::move(path), MendSessionOptions{&stop_})),
      onPlanned_(std::move(onPlanned)) {
  busy_ = true;
  thread_ = std::thread([this] {
    // Shared, because the queued call in Post reads the result after this thread function has
    // ended.
    auto planned = std::make_shared<Planned>();
    try {
      switch (session_->Read()) {
        case MendSession::Start::Stopped:
          planned->stopped = true;
          break;
        case MendSession::Start::NotOpened:
          planned->problem = "cannot open the file: " + session_->Problem();
          break;
        case MendSession::Start::NotRead:
          planned->problem = "cannot read the file: " + session_->Problem();
          break;
        case MendSession::Start::NothingToMend:
          planned->nothingToMend = true;
          break;
        case MendSession::Start::NoAviForm:
          planned->problem = "the file holds no RIFF 'AVI ' form";
          break;
        case MendSession::Start::Ready:
          for (size_t form = 0; form < session_->Forms(); ++form) {
            const MendPlan& plan = session_->Plan(form);
            CopyPlan copy;
            copy.formOffset = session_->FormOffset(form);
            for (const MendAction& action : plan.actions)
              copy.actions.emplace_back(
                  action.offset, Line(action.offset, MendActionName(action.kind), action.message));
            copy.mendable = plan.verdict == MendPlan::Verdict::Mend;
            copy.summary = copy.mendable ? MendSummary(plan) : plan.whyNot;
            planned->copies.push_back(std::move(copy));
          }
          // Cancel may come after Read has returned Ready, so the flag is looked at once more when
          // the plans are copied.
          planned->stopped = stop_.load();
          break;
      }
    } catch (const std::bad_alloc&) {
      // An exception leaving a thread function ends the program, so failures become a problem
      // text. bad_alloc derives from std::exception and must be caught first.
      planned->problem = "there is not enough memory for the chunks of the file";
    } catch (const std::exception& error) {
      planned->problem = error.what();
    }
    Post(onPlanned_, planned);
  });
}

// The worker uses session_ and this object, so it must have ended before the members go;
// destroying a joinable std::thread would also end the program.
MendJob::~MendJob() {
  stop_.store(true);
  Join();
}

void MendJob::Join() {
  if (thread_.joinable()) thread_.join();
}

template <typename Handler, typename Value>
void MendJob::Post(Handler& handler, std::shared_ptr<Value> value) {
  // Posted to this object: what is still queued when it is destroyed goes with it.
  QMetaObject::invokeMethod(
      this,
      [this, &handler, value] {
        // The worker posts as its last act, so this wait is short. busy_ is cleared before the
        // handler runs, which lets the handler call Write.
        Join();
        busy_ = false;
        if (handler) handler(*value);
      },
      Qt::QueuedConnection);
}

void MendJob::Write(std::string output, bool replace, ProgressHandler onProgress,
                    WrittenHandler onWritten) {
  // A call while a stage runs is dropped without running either handler, so the running stage
  // keeps its handlers and its thread.
  if (busy_) return;
  Join();
  // Cleared so that an earlier Cancel does not stop this writing at once.
  stop_.store(false);
  onProgress_ = std::move(onProgress);
  onWritten_ = std::move(onWritten);
  busy_ = true;
  thread_ = std::thread([this, output = std::move(output), replace] {
    auto written = std::make_shared<Written>();
    try {
      WriteCopies(output, replace, *written);
    } catch (const std::bad_alloc&) {
      written->problem = "there is not enough memory to write the copy";
    } catch (const std::exception& error) {
      written->problem = error.what();
    }
    if (written->stopped || !written->problem.empty()) {
      // Some copies of a joined file without the others are not what was asked for.
      session_->RemoveCopies();
      written->names.clear();
      written->writtenAndShared.clear();
    }
    Post(onWritten_, written);
  });
}

void MendJob::WriteCopies(const std::string& output, bool replace, Written& written) {
  // Starting one interval in the past lets the first report through at once.
  auto last = std::chrono::steady_clock::now() - kProgressEvery;
  const size_t forms = session_->Forms();
  for (size_t n = 0; n < forms; ++n) {
    // Skipped forms keep their numbers: with the second of three not mendable, reports name copies
    // 0 and 2 of 3.
    if (session_->Plan(n).verdict != MendPlan::Verdict::Mend) continue;
    const auto progress = [&](uint64_t done, uint64_t total) {
      const auto now = std::chrono::steady_clock::now();
      // Calls at 0, 20 and 60 ms send the first and the third; the last one, with done equal to
      // total, passes whatever the interval.
      if (now - last < kProgressEvery && done < total) return;
      last = now;
      auto report = std::make_shared<Progress>(Progress{n, forms, done, total});
      QMetaObject::invokeMethod(
          this,
          [this, report] {
            // Checked when the report is delivered, so one still queued when Cancel is called is
            // dropped.
            if (busy_ && !stop_.load() && onProgress_) onProgress_(*report);
          },
          Qt::QueuedConnection);
    };
    const MendSession::CopyEnd copy = session_->WriteCopy(n, output, replace, progress);
    switch (copy.end) {
      case MendSession::CopyEnd::End::Written:
        written.names.push_back(copy.name);
        written.writtenAndShared.emplace_back(copy.written, copy.shared);
        break;
      case MendSession::CopyEnd::End::Stopped:
        written.stopped = true;
        return;
      case MendSession::CopyEnd::End::Refused: {
        const std::string first = !copy.problem.empty() ? copy.problem
                                  : copy.errors.empty() ? std::string("it cannot be read back")
                                                        : Line(copy.errors.front().offset,
                                                               KindName(copy.errors.front().kind),
                                                               copy.errors.front().message);
        // Three errors give "(and 2 more)"; the test keeps an empty list from wrapping round to a
        // huge count.
        const size_t more = copy.errors.size() > 1 ? copy.errors.size() - 1 : 0;
        written.problem = "cannot mend: the copy '" + copy.name +
                          "' would still have errors: " + first +
                          (more > 0 ? " (and " + std::to_string(more) + " more)" : "");
        return;
      }
      case MendSession::CopyEnd::End::NotWritten:
        written.problem = "cannot write '" + copy.name + "': " + copy.problem;
        return;
    }
  }
}

}  // namespace brisquen
