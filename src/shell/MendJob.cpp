#include "shell/MendJob.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "cli/CheckReport.h"
#include "platform/ByteFile.h"
#include "structure/MendPlan.h"
#include "structure/MendedCopy.h"
#include "structure/SizedFile.h"
#include "structure/StructureReading.h"

namespace brisquen {

namespace {

// A line as --mend prints it, without its line feed.
std::string Line(uint64_t offset, std::string_view kind, std::string_view message) {
  std::string line;
  AppendReportLine(line, offset, kind, message);
  line.pop_back();
  return line;
}

// A progress report every so often is enough for a bar, and keeps the event loop free.
constexpr auto kProgressEvery = std::chrono::milliseconds(50);

}  // namespace

struct MendJob::State {
  std::string path;
  TByteFile file;
  StructureResult reading;
  std::vector<uint32_t> forms;
  std::vector<MendPlan> plans;
};

bool MendJob::Planned::Writable() const {
  for (const CopyPlan& copy : copies)
    if (copy.mendable) return true;
  return false;
}

MendJob::MendJob(std::string path, PlannedHandler onPlanned)
    : state_(std::make_unique<State>()), onPlanned_(std::move(onPlanned)) {
  state_->path = std::move(path);
  busy_ = true;
  thread_ = std::thread([this] {
    auto planned = std::make_shared<Planned>();
    try {
      State& state = *state_;
      std::string why;
      if (!FileExists(state.path, &why) || !state.file.Open(state.path)) {
        planned->problem =
            "cannot open the file: " + (why.empty() ? state.file.OpenFailure() : why);
      } else {
        state.reading = ReadStructure(state.file, {&stop_, nullptr, true});
        if (state.reading.end == ReadEnd::Stopped) {
          planned->stopped = true;
        } else if (state.reading.end != ReadEnd::Finished) {
          planned->problem = "cannot read the file: " + state.reading.problem;
        } else if (state.reading.findings.Total() == 0) {
          planned->nothingToMend = true;
        } else {
          state.forms = AviForms(state.reading.tree);
          if (state.forms.empty()) planned->problem = "the file holds no RIFF 'AVI ' form";
          SizedFile sized(state.file, state.reading.fileSize);
          const MendInput input{state.reading.tree, sized, &stop_};
          for (const uint32_t form : state.forms) {
            state.plans.push_back(PlanMend(input, form));
            const MendPlan& plan = state.plans.back();
            CopyPlan copy;
            copy.formOffset = state.reading.tree[form].offset;
            for (const MendAction& action : plan.actions)
              copy.actions.emplace_back(
                  action.offset, Line(action.offset, MendActionName(action.kind), action.message));
            copy.mendable = plan.verdict == MendPlan::Verdict::Mend;
            copy.summary = copy.mendable ? MendSummary(plan) : plan.whyNot;
            planned->copies.push_back(std::move(copy));
          }
          planned->stopped = stop_.load();
        }
      }
    } catch (const std::bad_alloc&) {
      planned->problem = "there is not enough memory for the chunks of the file";
    } catch (const std::exception& error) {
      planned->problem = error.what();
    }
    Post(onPlanned_, planned);
  });
}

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
        Join();
        busy_ = false;
        if (handler) handler(*value);
      },
      Qt::QueuedConnection);
}

void MendJob::Write(std::string output, bool replace, ProgressHandler onProgress,
                    WrittenHandler onWritten) {
  if (busy_) return;
  Join();
  stop_.store(false);
  onProgress_ = std::move(onProgress);
  onWritten_ = std::move(onWritten);
  busy_ = true;
  thread_ = std::thread([this, output = std::move(output), replace] {
    auto written = std::make_shared<Written>();
    const int inputFd = open(state_->path.c_str(), O_RDONLY | O_CLOEXEC);
    if (inputFd < 0) {
      written->problem = "cannot open the file: " + std::string(std::strerror(errno));
    } else {
      try {
        WriteCopies(output, replace, inputFd, *written);
      } catch (const std::bad_alloc&) {
        written->problem = "there is not enough memory to write the copy";
      } catch (const std::exception& error) {
        written->problem = error.what();
      }
      close(inputFd);
    }
    if (written->stopped || !written->problem.empty()) {
      // Some copies of a joined file without the others are not what was asked for.
      for (const std::string& name : written->names) std::remove(name.c_str());
      written->names.clear();
    }
    Post(onWritten_, written);
  });
}

void MendJob::WriteCopies(const std::string& output, bool replace, int inputFd, Written& written) {
  State& state = *state_;
  SizedFile sized(state.file, state.reading.fileSize);
  const MendInput input{state.reading.tree, sized, &stop_};
  auto last = std::chrono::steady_clock::now() - kProgressEvery;
  for (size_t n = 0; n < state.plans.size(); ++n) {
    if (state.plans[n].verdict != MendPlan::Verdict::Mend) continue;
    const std::string name = MendedCopyName(output, n);
    MendWriteOptions options;
    options.stop = &stop_;
    options.progress = [&](uint64_t done, uint64_t total) {
      const auto now = std::chrono::steady_clock::now();
      if (now - last < kProgressEvery && done < total) return;
      last = now;
      auto progress = std::make_shared<Progress>(Progress{n, state.plans.size(), done, total});
      QMetaObject::invokeMethod(
          this,
          [this, progress] {
            if (busy_ && !stop_.load() && onProgress_) onProgress_(*progress);
          },
          Qt::QueuedConnection);
    };
    // Read back as the check reads it before it takes its name: a copy that would still have
    // errors is not kept.
    std::vector<std::string> wrong;
    bool stopped = false;
    options.accept = [&](const std::string& path) {
      const StructureResult check = ReadStructure(path, {&stop_, nullptr, true});
      stopped = check.end == ReadEnd::Stopped;
      if (check.end != ReadEnd::Finished && !stopped)
        wrong.push_back("it cannot be read back: " + check.problem);
      for (const Finding& finding : check.findings.Listed())
        if (finding.severity == Severity::Error)
          wrong.push_back(Line(finding.offset, KindName(finding.kind), finding.message));
      return !stopped && wrong.empty();
    };
    const MendWriteResult result =
        WriteMendedCopy(input, inputFd, state.plans[n], name, replace, options);
    if (result.end == MendWriteEnd::Stopped || stopped) {
      written.stopped = true;
      return;
    }
    if (result.end == MendWriteEnd::Refused) {
      written.problem =
          "cannot mend: the copy '" + name + "' would still have errors: " + wrong.front() +
          (wrong.size() > 1 ? " (and " + std::to_string(wrong.size() - 1) + " more)" : "");
      return;
    }
    if (result.end != MendWriteEnd::Written) {
      written.problem = "cannot write '" + name + "': " + result.problem;
      return;
    }
    written.names.push_back(name);
  }
}

}  // namespace brisquen
