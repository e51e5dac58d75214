// Advisory locks between engines that share a working directory. A lock
// belongs to the open file and goes with its close (or the process's end), so
// a crashed engine never leaves one behind.
#pragma once

#include <cstdio>
#include <sys/types.h>

enum File_lock_result {
  FILE_LOCK_TAKEN,        // this stream holds the file's exclusive lock
  FILE_LOCK_BUSY,         // another open of the file holds it
  FILE_LOCK_UNAVAILABLE,  // the file system keeps no locks: nothing is held
};

// Takes the exclusive lock without waiting.
File_lock_result Lock_file(FILE* file);

// A directory held open, for its lock and as the place of names opened in it.
// A lock on the directory itself is one that no rename or removal of the files
// in it can take away. Two objects on one directory are two opens: the second
// of them cannot take a lock that the first holds, in this process too.
class Held_directory {
 public:
  Held_directory() = default;
  ~Held_directory();
  Held_directory(const Held_directory&) = delete;
  Held_directory& operator=(const Held_directory&) = delete;

  // 1 when the path names a directory that could be opened; another one held
  // before is let go first.
  int Open(const char* path);
  void Close();
  // -1 while none is held.
  int Descriptor() const { return fd_; }
  // Whether both hold the same directory (whatever the paths they were opened by).
  bool Same_as(const Held_directory& other) const;
  // The exclusive lock without waiting, held until the directory is let go.
  File_lock_result Lock();

 private:
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};
