#pragma once
// The structure window's "Save Mended Copy...": a window of its own beside it that shows what
// mending the file would do, asks for the copy's name, shows the writing's progress with a
// Cancel that leaves nothing behind, and then offers to open the copy. The work runs on a
// thread (MendJob), so neither this window nor the structure window waits for it.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "shell/FilesInUse.h"
#include "shell/MendJob.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace brisquen {

class MendDialog : public QDialog {
 public:
  // The dialog of `owner` for the file, raised if one is open for it, made and shown if not.
  // `openCopy` opens a copy written, when the user asks for it.
  static MendDialog* ShowFor(QWidget* owner, const std::string& path,
                             std::function<void(const std::string&)> openCopy);

  MendDialog(QWidget* owner, std::string path);
  ~MendDialog() override;

  const std::string& Path() const { return path_; }
  // The name proposed for the copy of `path`: NAME-mended.avi in its folder.
  static std::string ProposedName(const std::string& path);
  // Asks for the name and writes the copies.
  void Save();

  std::function<void(const std::string&)> OnOpenCopy;
  QPlainTextEdit* Plan;
  QLabel* Status;
  QProgressBar* Progress;
  QPushButton* SaveButton;
  QPushButton* OpenButton;
  QPushButton* CancelButton;  // "Close" once nothing runs

 protected:
  void reject() override;

 private:
  void TakePlan(const MendJob::Planned& planned);
  void TakeWritten(const MendJob::Written& written);
  void ShowProgress(const MendJob::Progress& progress);
  void Start(const std::string& output, bool replace);
  void Idle();

  std::string path_;
  FileInUse pathInUse_{[this] { return path_; }};
  size_t copyCount_ = 0;  // one a RIFF 'AVI ' form, written or not
  std::string copy_;      // the first copy written
  std::unique_ptr<MendJob> job_;
};

}  // namespace brisquen
