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

enum Commit_outcome {
  COMMIT_DONE,            // every file replaced
  COMMIT_NO_SECOND_NAME,  // an old file could not be kept under a second name: none was replaced
  COMMIT_RENAME_FAILED,   // a rename failed: the files replaced before it were put back
};

struct Commit_result {
  Commit_outcome outcome;
  int file;          // the file that failed, -1 when none did
  int not_put_back;  // after a failed rename, a file before it that is still replaced; -1 when none
};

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

  // Makes the new file, "<name>.belvane-<process number>.new", with the old
  // one's bytes and permissions, and returns it open for writing at its end;
  // nullptr on failure. remove_leftovers also removes the new files and the
  // kept old ones of this name that stopped replacements left behind: only
  // for the holder of the directory's lock, since under it no other
  // replacement can be running there.
  FILE* Begin(bool remove_leftovers);
  // Flushes the new file to the disk and closes it: 1 when it holds every
  // byte written. On failure the new file is gone.
  int Complete();
  // Removes the new file, if one is there.
  void Abandon();

 private:
  friend Commit_result Commit_replacements(Replaced_file* const files[], int count);
  int Open_file();
  void Remove_leftovers();
  // The file under the name now, kept under a second name of its own,
  // "<name>.belvane-<process number>.old": 1 when it is, or when there is none
  // (putting back then removes the new file). The second name is a hard link,
  // or a copy where no link can be made or the engine could not remove one.
  int Keep_old();
  // The old file's bytes as a file of the engine's own under the name,
  // flushed to the disk: whether it was made.
  bool Copy_old(const std::string& name) const;
  // Undoes the rename: the kept file, or no file, under the name again.
  int Put_back();
  // Removes the second name, once the old file is no longer wanted.
  void Drop_kept();

  Held_directory directory_;
  std::string name_;        // the file's name in its directory
  int old_fd_ = -1;         // the file as found, -1 when there was none
  std::string new_name_;    // the new file's name, while it exists
  std::string kept_name_;   // the old file's second name, while it exists
  bool kept_ = false;       // Keep_old is done: kept_name_ empty means there was no file
  FILE* stream_ = nullptr;
};

// Renames the completed new files over their files, in order, as one change:
// a failure leaves every file as it was, and a stop by anything short of KILL
// or a crash finds all of them replaced or none. Each file but the last is kept
// under a second name (a hard link beside it, or a copy) until the last rename
// is done, and put back by a rename if a later one fails, so that a reader
// always finds a file under the name. The signals that end the engine are held
// back from the first rename until the renames are flushed to the disk. The
// new files of a failure are removed.
Commit_result Commit_replacements(Replaced_file* const files[], int count);

// For in-process tests alone, to act at a moment no outside watcher can catch:
// called right after each rename of Commit_replacements that has another one
// after it. Null in the engine.
extern void (*between_renames_hook)();
// For in-process tests alone, to stand for a file system that makes no hard
// links: called in place of linkat for each second name, in the one directory,
// and answers as it does. Null in the engine.
extern int (*second_name_link_hook)(int directory, const char* name, const char* second_name);
