/*
 * Creates and patches test files inside the temporary folder, throwing when a step is seen to fail
 * so that a test does not go on with a bad fixture. Sparse files with several pieces are sized
 * first and then filled through Overwrite.
 */
#include "TestFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

std::string TestFiles::PathOf(std::string_view name) const {
  // The size is passed along because a string_view need not end in a zero byte.
  return dir_.filePath(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))
      .toStdString();
}

std::string TestFiles::Write(std::string_view name, std::string_view bytes) {
  const std::string path = PathOf(name);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string TestFiles::WriteSparse(std::string_view name, int64_t size, int64_t offset,
                                   std::string_view bytes) {
  const std::string path = PathOf(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The size is set before the bytes are written, which leaves the rest as holes that read as
  // zeros. A short write counts as failure.
  const bool ok =
      fd >= 0 && ::ftruncate(fd, size) == 0 &&
      ::pwrite(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
  if (fd >= 0) ::close(fd);
  if (!ok) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string TestFiles::WriteSparse(std::string_view name, int64_t size,
                                   const std::vector<Piece>& pieces) {
  // The empty write only sets the size. Pieces then land in order, so a later one wins where two
  // overlap.
  const std::string path = WriteSparse(name, size, 0, "");
  for (const Piece& piece : pieces) Overwrite(path, piece.offset, piece.bytes);
  return path;
}

void TestFiles::Overwrite(const std::string& path, int64_t offset, std::string_view bytes) {
  // Neither created nor truncated: the file must exist, and its other bytes stay.
  const int fd = ::open(path.c_str(), O_WRONLY);
  const bool ok = fd >= 0 && ::pwrite(fd, bytes.data(), bytes.size(), offset) ==
                                 static_cast<ssize_t>(bytes.size());
  if (fd >= 0) ::close(fd);
  if (!ok) throw std::runtime_error("cannot write " + path);
}
