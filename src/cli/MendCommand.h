#pragma once
// brisquen-list --mend [--frames] FILE [OUT] [--force]: a mended copy of a damaged file, or its
// plan.

#include <cstdio>
#include <string>

namespace brisquen {

struct MendRequest {
  std::string input;
  std::string output;  // empty: print the plan and write nothing
  bool replace = false;
  bool frames = false;  // the copy's frames are decoded too, and those that do not are said
};

// The exit status: 0 when every copy has no error or there is nothing to mend; 3 when a copy
// still has one, or a form cannot be mended; 2 when the input cannot be read or a copy not
// written (nothing left behind); 64 when OUT is the input itself, or exists without --force.
// Writes to standard output are the caller's to check.
int MendFile(const MendRequest& request, std::FILE* out, std::FILE* err);

}  // namespace brisquen
