/*
 * Splits the two 32-bit version words of the running program's file into four 16-bit numbers.
 */
#include "platform/Application.h"
#include "platform/ExeVersionInfo.h"
#include "shell/Unit1.h"

namespace brisquen {

bool GetExeVersion(uint16_t& major, uint16_t& minor, uint16_t& release, uint16_t& build) {
  FixedFileInfo info;
  // On failure the four outputs keep what the caller put there.
  if (!ReadExeFileVersion(Application->ExeName(), info)) return false;
  // The high half comes first: 0x00020005 gives major 2 and minor 5.
  major = static_cast<uint16_t>(info.dwFileVersionMS >> 16);
  minor = static_cast<uint16_t>(info.dwFileVersionMS & 0xFFFF);
  release = static_cast<uint16_t>(info.dwFileVersionLS >> 16);
  build = static_cast<uint16_t>(info.dwFileVersionLS & 0xFFFF);
  return true;
}

}  // namespace brisquen
