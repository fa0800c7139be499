#pragma once
// A file system that tells nothing of holes, as some do not know them: SEEK_DATA and SEEK_HOLE
// fail, so a sparse file is read through, every hole as data. For the tests that need a long
// stretch of a file that no reading can step over unread (a scan of seconds, a reading that
// goes on until it is stopped), made in a moment as a hole.

// While one lives, the whole test program reads files so.
class FileSystemWithoutHoles {
 public:
  FileSystemWithoutHoles();
  ~FileSystemWithoutHoles();
  FileSystemWithoutHoles(const FileSystemWithoutHoles&) = delete;
  FileSystemWithoutHoles& operator=(const FileSystemWithoutHoles&) = delete;
};
