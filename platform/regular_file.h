// Files opened by name. Only a regular file is used: a FIFO, a device or a
// directory in a file's place is refused as if the file were missing, and the
// open itself never blocks, so none of them can hang the engine or feed it
// endless bytes.
#pragma once

#include <cstdint>
#include <cstdio>

enum Regular_file_use {
  REGULAR_READ,        // an existing file, from its start
  REGULAR_APPEND,      // writes go to the end; a missing file is created
  REGULAR_WRITE,       // emptied first; a missing file is created
  REGULAR_CREATE_NEW,  // writes go to the end of a file made now; nullptr when the name is taken
  REGULAR_SCRATCH,     // the engine's own scratch file: read and written from its start, not
                       // emptied; a missing file is created; never opened through a link, and
                       // only a file with this one name (a hard link's other name would see the writes)
};

// The open stream, or nullptr when the name is no regular file that can be
// opened that way. Nothing is emptied before the file is known to be regular.
FILE* Open_regular_file(const char* name, Regular_file_use use);

// 1 when something, of whatever kind, has the name (following links): a name
// that is taken but refused is no missing file.
int Name_taken(const char* name);

// The file's length in bytes, or -1 when it cannot be told.
int64_t Regular_file_length(FILE* file);

// Drops whatever the stream still buffers and cuts the file back to the given
// length, so that a write that failed part-way leaves no trace. 1 on success.
int Cut_regular_file(FILE* file, int64_t length);
