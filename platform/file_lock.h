// Advisory locks between engines that share a working directory. A lock
// belongs to the open file and goes with its close (or the process's end), so
// a crashed engine never leaves one behind.
#pragma once

#include <cstdio>

enum File_lock_result {
  FILE_LOCK_TAKEN,        // this stream holds the file's exclusive lock
  FILE_LOCK_BUSY,         // another open of the file holds it
  FILE_LOCK_UNAVAILABLE,  // the file system keeps no locks: nothing is held
};

// Takes the exclusive lock without waiting.
File_lock_result Lock_file(FILE* file);
