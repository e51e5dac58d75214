// A file rewritten whole. Its new contents go to a new file in the same
// directory, are flushed to the disk, and the new file is then renamed over
// the old one: a reader, or a stop at any moment, finds the old contents or
// the new, never a part of them. A name that is a symbolic link is replaced
// where the link leads, so the link stays a link. (A name that is one of
// several hard links is replaced alone; the other names keep the old file.)
#pragma once

#include <cstdio>
#include <string>

#include "platform/file_lock.h"

class Replaced_file {
 public:
  Replaced_file() = default;
  // A new file not yet renamed is removed.
  ~Replaced_file();
  Replaced_file(const Replaced_file&) = delete;
  Replaced_file& operator=(const Replaced_file&) = delete;

  // Follows the name through its links and holds the directory of the file
  // they lead to. 1 when that is a regular file open to writing, or when no
  // file is there yet (the replacement then makes it).
  int Find(const char* name);
  // Opens the file again by its name in that directory, as Find does: the
  // file whose bytes the new one starts with. Called once the directory's lock
  // is held, so that the bytes are those that the last replacement by another
  // holder of the lock left, not those of a file it has replaced since Find.
  int Reopen();
  // The directory the file is replaced in, for its lock.
  Held_directory& Directory() { return directory_; }
  const Held_directory& Directory() const { return directory_; }
  // Whether both lead to the one name in one directory.
  bool Same_file(const Replaced_file& other) const;

  // Makes the new file, with the old one's bytes and permissions, and returns
  // it open for writing at its end; nullptr on failure. remove_leftovers also
  // removes the new files of this name that stopped replacements left behind:
  // only for the holder of the directory's lock, since under it no other
  // replacement can be running there.
  FILE* Begin(bool remove_leftovers);
  // Flushes the new file to the disk and closes it: 1 when it holds every
  // byte written. On failure the new file is gone.
  int Complete();
  // Removes the new file, if one is there.
  void Abandon();

 private:
  friend int Commit_replacements(Replaced_file* const files[], int count);
  int Open_file();
  void Remove_leftovers();

  Held_directory directory_;
  std::string name_;      // the file's name in its directory
  int old_fd_ = -1;       // the file as found, -1 when there was none
  std::string new_name_;  // the new file's name, while it exists
  FILE* stream_ = nullptr;
};

// Renames the completed new files over their files, in order, with the signals
// that end the engine held back from the first rename to the last: a stop by
// anything short of KILL finds all of them replaced or none. Stops at the first
// rename that fails (its new file is removed; the later ones stay to be
// abandoned). Returns how many were replaced.
int Commit_replacements(Replaced_file* const files[], int count);
