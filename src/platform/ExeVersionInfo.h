#pragma once
// The version information that the build puts into an executable: a fixed record in a section
// of its own, read back from the executable file.

#include <cstdint>
#include <string>

struct FixedFileInfo {
  uint32_t dwSignature;
  uint32_t dwStrucVersion;
  uint32_t dwFileVersionMS;  // major << 16 | minor
  uint32_t dwFileVersionLS;  // release << 16 | build
  uint32_t dwProductVersionMS;
  uint32_t dwProductVersionLS;
};

constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
#define BRISQUEN_VERSION_SECTION "brisquen_version"

// Reads the record from the executable at path; false when it has none or cannot be read.
bool ReadExeFileVersion(const std::string& path, FixedFileInfo& info);
