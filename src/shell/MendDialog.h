#pragma once
// The structure window's "Save Mended Copy...": a window of its own beside it that shows what
// mending the file would do, asks for the copy's name, shows the writing's progress with a
// Cancel that leaves nothing behind, and then offers to open the copy. The work runs on a
// thread (MendJob), so neither this window nor the structure window waits for it.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/FilesInUse.h"
#include "shell/MendJob.h"

class QHBoxLayout;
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
  QPushButton* OpenButton;    // "Open NAME" for the first copy; beside it one for each other
  QPushButton* CancelButton;  // "Close" once nothing runs

 protected:
  void reject() override;

 private:
  void TakePlan(const MendJob::Planned& planned);
  void TakeWritten(const MendJob::Written& written);
  void ShowProgress(const MendJob::Progress& progress);
  void Start(const std::string& output, bool replace);
  void Idle();
  // Opens the copy written `n`th in the structure window, and closes this one.
  void OpenCopy(size_t n);

  std::string path_;
  FileInUse pathInUse_{[this] { return path_; }};
  size_t copyCount_ = 0;             // one a RIFF 'AVI ' form, written or not
  std::vector<std::string> copies_;  // written, the first under the name chosen
  QHBoxLayout* buttons_;
  std::vector<QPushButton*> moreOpenButtons_;  // one for each copy after the first
  std::unique_ptr<MendJob> job_;
};

}  // namespace brisquen
