/*
 * Reads one input file, plans a mended copy of each of its AVI forms and writes the copies,
 * handing the writer a callback that reads a finished copy back and decides whether it may keep
 * its name. Read must return Ready before Plan or WriteCopy is called, since it fills the tree,
 * the forms and the sized file that both use. Plans are kept by form, and the input's descriptor
 * stays open from the first copy written to the destructor. The names of written copies gather in
 * copies_, so that they can be removed together.
 */
#include "mend/MendSession.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frames/CodecLibrary.h"
#include "frames/FrameCheck.h"
#include "mend/MendedCopy.h"

namespace brisquen {

namespace {

// The errors of a copy whose only fault is frames that do not decode: the user's frames are
// kept as they are, whether they decode or not, so that the copy is still written.
bool FrameErrorsOnly(const std::vector<Finding>& errors) {
  // An empty list gives false, since all_of alone would be true of it; a copy without errors
  // passes by Accept's own test.
  return !errors.empty() && std::all_of(errors.begin(), errors.end(), [](const Finding& error) {
    return error.kind == FindingKind::FrameDamaged;
  });
}

}  // namespace

MendSession::MendSession(std::string input, MendSessionOptions options)
    : input_(std::move(input)), options_(options) {}

MendSession::~MendSession() {
  if (inputFd_ >= 0) close(inputFd_);
}

MendSession::Start MendSession::Read() {
  std::string why;
  if (!FileExists(input_, &why) || !file_.Open(input_)) {
    problem_ = why.empty() ? file_.OpenFailure() : why;
    return Start::NotOpened;
  }
  // The mending needs the tree, the counts and the findings a report lists, not every one of a
  // file whose index is wrong a million times over.
  reading_ = ReadStructure(file_, {.stop = options_.stop, .everyFinding = false});
  if (reading_.end == ReadEnd::Stopped) return Start::Stopped;
  if (reading_.end != ReadEnd::Finished) {
    problem_ = reading_.problem;
    return Start::NotRead;
  }
  if (reading_.findings.Total() == 0) return Start::NothingToMend;
  forms_ = AviForms(reading_.tree);
  if (forms_.empty()) return Start::NoAviForm;
  // The offsets are copied out, so FormOffset still answers after the last copy has let go of the
  // tree.
  for (const uint32_t form : forms_) formOffsets_.push_back(reading_.tree[form].offset);
  plans_.resize(forms_.size());
  sized_ = std::make_unique<SizedFile>(file_, reading_.fileSize);
  return Start::Ready;
}

const MendPlan& MendSession::Plan(size_t form) {
  // The form is not range-checked. A plan of any verdict is kept, a stopped one included, and
  // later calls return that same plan.
  if (!plans_[form]) plans_[form] = PlanMend(Input(), forms_[form]);
  return *plans_[form];
}

MendInput MendSession::Input() const {
  MendInput input{reading_.tree, *sized_, options_.stop};
  input.blockSize = options_.blockSize;
  return input;
}

bool MendSession::Accept(const std::string& path, CopyEnd& end) {
  // Asked before the copy is read, so that none passes as frame-checked without the library.
  if (options_.frames)
    if (const std::optional<std::string> problem = CodecLibraryProblem()) {
      end.end = CopyEnd::End::Refused;
      end.problem = "its frames cannot be checked: " + *problem;
      return false;
    }
  MoreChecks alsoCheck;
  if (options_.frames) alsoCheck = [](Checking& checking) { CheckFrames(checking); };
  const StructureResult check =
      ReadStructure(path, {.stop = options_.stop, .everyFinding = false}, alsoCheck);
  if (check.end == ReadEnd::Stopped) {
    end.end = CopyEnd::End::Stopped;
    return false;
  }
  if (check.end != ReadEnd::Finished) {
    end.end = CopyEnd::End::Refused;
    end.problem = "it cannot be read back: " + check.problem;
    return false;
  }
  // Findings of a lesser severity do not keep a copy from its name.
  for (const Finding& finding : check.findings.Listed())
    if (finding.severity == Severity::Error) end.errors.push_back(finding);
  // With three damaged frames the copy passes and end.errors holds the three; one error of another
  // kind beside them refuses it with all four listed.
  if (end.errors.empty() || FrameErrorsOnly(end.errors)) return true;
  end.end = CopyEnd::End::Refused;
  return false;
}

MendSession::CopyEnd MendSession::WriteCopy(size_t form, const std::string& output, bool replace,
                                            const Progress& progress) {
  CopyEnd end;
  end.name = MendedCopyName(output, form);
  const MendPlan& plan = Plan(form);
  if (plan.verdict != MendPlan::Verdict::Mend) {
    end.problem = plan.whyNot;
    return end;
  }
  if (inputFd_ < 0) inputFd_ = open(input_.c_str(), O_RDONLY | O_CLOEXEC);
  if (inputFd_ < 0) {
    end.problem = std::string("cannot open the file: ") + std::strerror(errno);
    return end;
  }
  // The tree can go only when no plan is still to be made from it: with two forms, writing form 1
  // while form 0 is unplanned keeps it.
  const bool last = options_.writtenOnce && form + 1 == forms_.size() &&
                    std::all_of(plans_.begin(), plans_.end(), [](const auto& p) { return p; });
  MendWriteOptions options;
  options.stop = options_.stop;
  options.progress = progress;
  options.accept = [&](const std::string& path) {
    // Nothing reads the input's tree once the copy is written.
    if (last) reading_.tree = ChunkTree();
    return Accept(path, end);
  };
  const MendWriteResult written =
      WriteMendedCopy(Input(), inputFd_, plan, end.name, replace, options);
  switch (written.end) {
    case MendWriteEnd::Written:
      end.end = CopyEnd::End::Written;
      end.written = written.written;
      end.shared = written.shared;
      copies_.push_back(end.name);
      break;
    case MendWriteEnd::Stopped:
      end.end = CopyEnd::End::Stopped;
      break;
    case MendWriteEnd::Refused:
      // Accept said how.
      break;
    case MendWriteEnd::TooLarge:
    case MendWriteEnd::Failed:
      end.end = CopyEnd::End::NotWritten;
      end.problem = written.problem;
      break;
  }
  return end;
}

void MendSession::RemoveCopies() {
  for (const std::string& name : copies_) std::remove(name.c_str());
  copies_.clear();
}

}  // namespace brisquen
