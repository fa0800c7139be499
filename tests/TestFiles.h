#pragma once
// Files for tests, in a folder of their own that is removed with the object.

#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TestFiles {
 public:
  // Writes the bytes to a new file of that name and returns its path.
  std::string Write(std::string_view name, std::string_view bytes);
  // A sparse file of `size` bytes holding `bytes` at `offset`.
  std::string WriteSparse(std::string_view name, int64_t size, int64_t offset,
                          std::string_view bytes);
  // A sparse file of `size` bytes holding each piece's bytes at its offset, holes between.
  struct Piece {
    int64_t offset;
    std::string bytes;
  };
  std::string WriteSparse(std::string_view name, int64_t size, const std::vector<Piece>& pieces);
  // Writes the bytes over a file's own at `offset`.
  void Overwrite(const std::string& path, int64_t offset, std::string_view bytes);
  std::string PathOf(std::string_view name) const;

 private:
  QTemporaryDir dir_;
};
