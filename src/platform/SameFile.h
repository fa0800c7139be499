#pragma once
// Whether two names lead to one file, whatever the names: a link, a second hard link, "..", a
// relative name. Every save asks it before it writes, so that nothing is written over the file
// being examined.

#include <string>

// True when both names exist and are the same file (the same device and inode).
bool IsSameFile(const std::string& one, const std::string& other);

// Why a save onto the examined file is refused, said after the name of the target.
extern const char* const kSameFileRefusal;
