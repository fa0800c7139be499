#pragma once
// A file that appears under its name only when it is whole: written as a temporary file in the
// folder of its name, flushed to the disk, then given the name in one step. Until then, and
// after any failure, nothing is left under either name; one that is never committed is
// removed when the object goes. Where the file system offers unnamed files, the temporary
// file has no name at all, so that not even a crash leaves one behind.

#include <string>

namespace brisquen {

class NewFile {
 public:
  NewFile() = default;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();

  // Opens the temporary file for writing. `replace` lets the commit put it in place of a file
  // of that name; without it the commit fails when one has appeared.
  bool Create(const std::string& path, bool replace);
  // The descriptor to write to, at the file's start, until Commit or Discard.
  int Fd() const { return fd_; }
  // A name that reads the file before Commit, whether or not it has a name of its own.
  std::string ReadPath() const;
  // Flushes the file and gives it its name; on failure nothing is left.
  bool Commit();
  // Closes and removes the file.
  void Discard();
  // Why the last step failed, as a person reads it.
  const std::string& Failure() const { return failure_; }

 private:
  bool Fail(const char* what, int error);
  bool LinkUnnamed(const std::string& name);

  std::string path_;
  void SetTemporary(std::string name);
  std::string temporary_;  // the temporary name, empty for an unnamed file
  int pending_ = -1;       // its place among the files a signal removes
  bool replace_ = false;
  int fd_ = -1;
  std::string failure_;
};

}  // namespace brisquen
