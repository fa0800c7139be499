#pragma once
// The files the windows show. Each window names the file it shows here for as long as it
// lives, and every save and export of every window asks here before it writes, so that no
// window writes over a file that another one has open, under whatever name the save is given.
// The windows' thread alone uses it.

#include <functional>
#include <string>

namespace brisquen {

class FileInUse {
 public:
  // `shown` gives the name of the file shown at the moment, empty for none.
  explicit FileInUse(std::function<std::string()> shown);
  ~FileInUse();
  FileInUse(const FileInUse&) = delete;
  FileInUse& operator=(const FileInUse&) = delete;

 private:
  std::function<std::string()> shown_;
  friend bool IsFileInUse(const std::string& target);
};

// True when `target` is a file that a window shows: the same file (device and inode) under
// its own name, a link or a second hard link.
bool IsFileInUse(const std::string& target);

}  // namespace brisquen
