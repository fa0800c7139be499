#include "platform/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/PathNames.h"
#include "platform/PendingFiles.h"

namespace brisquen {

namespace {

// A name no other writer in the folder uses: the process, a counter and the clock.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%d.%u.%lx.part", static_cast<int>(getpid()),
                counter.fetch_add(1), static_cast<unsigned long>(time(nullptr)));
  return FolderOf(path) + "/." + BaseName(path) + suffix;
}

// A new name is stored in the folder, which syncing the file itself need not cover. Errors are
// ignored: the file is already in place.
void SyncFolder(const std::string& path) {
  const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  fsync(folder);
  close(folder);
}

}  // namespace

NewFile::~NewFile() {
  Discard();
}

// A temporary name is removed by a signal that ends the program while the name exists.
void NewFile::SetTemporary(std::string name) {
  DropPendingFile(pending_);
  pending_ = -1;
  temporary_ = std::move(name);
  if (!temporary_.empty()) pending_ = AddPendingFile(temporary_.c_str());
}

bool NewFile::Fail(const char* what, int error) {
  failure_ = std::string(what) + ": " + std::strerror(error);
  Discard();
  return false;
}

bool NewFile::Create(const std::string& path, bool replace) {
  Discard();
  path_ = path;
  replace_ = replace;
  failure_.clear();
#ifdef O_TMPFILE
  fd_ = open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) return true;
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Named for the signals before it exists: a signal between the two removes nothing.
    SetTemporary(TemporaryName(path));
    fd_ = open(temporary_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    if (errno != EEXIST) break;
  }
  const int error = errno;
  SetTemporary({});
  return Fail("cannot create a file in its folder", error);
}

std::string NewFile::ReadPath() const {
  return "/proc/self/fd/" + std::to_string(fd_);
}

bool NewFile::LinkUnnamed(const std::string& name) {
  return linkat(AT_FDCWD, ReadPath().c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool NewFile::Commit() {
  if (fd_ < 0) return false;
  if (fsync(fd_) != 0) return Fail("cannot write it to the disk", errno);
  if (temporary_.empty()) {
    // An unnamed file gets its name directly, or a temporary one to replace another file with.
    if (!replace_) {
      if (!LinkUnnamed(path_)) return Fail("cannot give it its name", errno);
    } else {
      SetTemporary(TemporaryName(path_));
      if (!LinkUnnamed(temporary_)) {
        SetTemporary({});
        return Fail("cannot give it its name", errno);
      }
    }
  }
  if (!temporary_.empty()) {
    // link() fails when the name exists, where rename() would replace it.
    const int named = replace_ ? rename(temporary_.c_str(), path_.c_str())
                               : link(temporary_.c_str(), path_.c_str());
    if (named != 0) return Fail("cannot give it its name", errno);
    if (!replace_) unlink(temporary_.c_str());
    SetTemporary({});
  }
  const int closed = close(fd_);
  fd_ = -1;
  if (closed != 0) {
    const int error = errno;
    unlink(path_.c_str());
    return Fail("cannot close it", error);
  }
  SyncFolder(path_);
  return true;
}

void NewFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  SetTemporary({});
}

}  // namespace brisquen
