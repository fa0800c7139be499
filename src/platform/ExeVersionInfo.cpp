/*
 * Finds the version record by walking an ELF file: its header leads to the section table, that to
 * the table of section names, and the matching name to the record. A failed read ends the search
 * with false, and info is written only after the record's signature has matched.
 */
#include "platform/ExeVersionInfo.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace {
template <typename T>
bool ReadAt(std::ifstream& file, uint64_t offset, T& into) {
  file.seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(file.read(reinterpret_cast<char*>(&into), sizeof into));
}
}  // namespace

bool ReadExeFileVersion(const std::string& path, FixedFileInfo& info) {
  std::ifstream file(path, std::ios::binary);
  Elf64_Ehdr header;
  if (!file || !ReadAt(file, 0, header)) return false;
  // Requiring e_shstrndx below e_shnum also turns away a file with no sections, so the index into
  // sections below stays in range.
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum)
    return false;

  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (size_t i = 0; i < sections.size(); ++i)
    if (!ReadAt(file, header.e_shoff + i * sizeof(Elf64_Shdr), sections[i])) return false;

  const Elf64_Shdr& names = sections[header.e_shstrndx];
  // The size comes from the file, so it is capped at 1 MiB before memory is allocated for it.
  constexpr size_t kMaxNames = 1 << 20;
  if (names.sh_size > kMaxNames) return false;
  std::string nameTable(names.sh_size, '\0');
  file.seekg(static_cast<std::streamoff>(names.sh_offset));
  if (!file.read(nameTable.data(), static_cast<std::streamsize>(nameTable.size()))) return false;

  for (const Elf64_Shdr& section : sections) {
    if (section.sh_name >= nameTable.size()) continue;
    const std::string_view name(nameTable.c_str() + section.sh_name);
    if (name != BRISQUEN_VERSION_SECTION || section.sh_size < sizeof(FixedFileInfo)) continue;
    FixedFileInfo found;
    if (!ReadAt(file, section.sh_offset, found) || found.dwSignature != kFixedFileInfoSignature)
      return false;
    info = found;
    return true;
  }
  return false;
}
