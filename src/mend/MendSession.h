#pragma once
// One mending of a file, as both front ends run it: the file read as --check reads it, each of
// its RIFF 'AVI ' forms planned, each form's copy written through a temporary file and read
// back before it takes its name, so that a copy that would still have errors is never left.
// The command line prints what it says as it goes; the structure window runs it on a worker
// thread (its stop flag is the window's Cancel) and shows it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checks/StructureReading.h"
#include "mend/MendPlan.h"
#include "tree/SizedFile.h"

namespace brisquen {

struct MendSessionOptions {
  const std::atomic<bool>* stop = nullptr;
  // The copies are read back with their frames decoded, as --check --frames reads a file.
  bool frames = false;
  // Each copy is written once, in the order of the forms: the last is read back after the
  // input's tree is let go of, so that the two trees are never held at once.
  bool writtenOnce = false;
  // The block of the file system the copies go to (FileSystemBlock.h), whose offsets the copies'
  // long stretches of kept chunks keep.
  uint32_t blockSize = kCommonBlockSize;
};

class MendSession {
 public:
  enum class Start { Ready, NothingToMend, NoAviForm, NotOpened, NotRead, Stopped };

  struct CopyEnd {
    enum class End {
      Written,     // the copy has its name; `errors` holds its frames that do not decode
      Refused,     // it would still have had errors (`errors`, or `problem` when it could not
                   // be read back): nothing is left
      NotWritten,  // `problem` says why: nothing is left
      Stopped,
    };
    End end = End::NotWritten;
    std::string name;
    std::string problem;
    std::vector<Finding> errors;
    uint64_t written = 0;  // bytes of a copy Written
    uint64_t shared = 0;   // bytes of it that share the input's blocks
  };
  using Progress = std::function<void(uint64_t written, uint64_t total)>;

  explicit MendSession(std::string input, MendSessionOptions options = {});
  ~MendSession();
  MendSession(const MendSession&) = delete;
  MendSession& operator=(const MendSession&) = delete;

  // Opens and reads the input and finds its forms; Problem() says why it could not.
  Start Read();
  const std::string& Problem() const { return problem_; }

  size_t Forms() const { return forms_.size(); }
  uint64_t FormOffset(size_t form) const { return formOffsets_[form]; }
  // The plan of a form, made once.
  const MendPlan& Plan(size_t form);

  // Writes the copy of a form that can be mended under MendedCopyName(output, form).
  CopyEnd WriteCopy(size_t form, const std::string& output, bool replace,
                    const Progress& progress = {});
  // The copies written so far, which a failing copy of a joined file takes with it.
  const std::vector<std::string>& Copies() const { return copies_; }
  void RemoveCopies();

 private:
  bool Stopped() const { return options_.stop != nullptr && options_.stop->load(); }
  MendInput Input() const;
  // Reads a copy back; true when it may keep its name.
  bool Accept(const std::string& path, CopyEnd& end);

  std::string input_;
  MendSessionOptions options_;
  TByteFile file_;
  StructureResult reading_;
  std::unique_ptr<SizedFile> sized_;
  std::vector<uint32_t> forms_;
  std::vector<uint64_t> formOffsets_;
  std::vector<std::optional<MendPlan>> plans_;
  std::vector<std::string> copies_;
  std::string problem_;
  int inputFd_ = -1;
};

}  // namespace brisquen
