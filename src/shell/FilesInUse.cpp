/*
 * Keeps a list of the living FileInUse objects, which enter on construction and leave on
 * destruction.
 */
#include "shell/FilesInUse.h"

#include <algorithm>
#include <vector>

#include "platform/SameFile.h"

namespace brisquen {

namespace {
// Built at the first call, so it exists before the first object registers.
std::vector<const FileInUse*>& Registered() {
  static std::vector<const FileInUse*> registered;
  return registered;
}
}  // namespace

FileInUse::FileInUse(std::function<std::string()> shown) : shown_(std::move(shown)) {
  Registered().push_back(this);
}

FileInUse::~FileInUse() {
  std::erase(Registered(), this);
}

// Each name is asked for anew, so a window that has changed files needs no new registration.
bool IsFileInUse(const std::string& target) {
  return std::any_of(Registered().begin(), Registered().end(),
                     [&](const FileInUse* file) { return IsSameFile(file->shown_(), target); });
}

}  // namespace brisquen
