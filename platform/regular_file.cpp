#include "platform/regular_file.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;  // narrowed by the umask, as for any new file

int Open_flags(Regular_file_use use) {
  switch (use) {
    case REGULAR_APPEND: return O_WRONLY | O_CREAT | O_APPEND;
    case REGULAR_WRITE: return O_WRONLY | O_CREAT;
    // O_EXCL also refuses a link, even one that leads nowhere.
    case REGULAR_CREATE_NEW: return O_WRONLY | O_CREAT | O_EXCL | O_APPEND;
    case REGULAR_SCRATCH: return O_RDWR | O_CREAT | O_NOFOLLOW;
    default: return O_RDONLY;
  }
}

const char* Stream_mode(Regular_file_use use) {
  switch (use) {
    case REGULAR_APPEND: return "ab";
    case REGULAR_WRITE: return "wb";
    case REGULAR_CREATE_NEW: return "ab";
    case REGULAR_SCRATCH: return "r+b";
    default: return "rb";
  }
}

}  // namespace

FILE* Open_regular_file(const char* name, Regular_file_use use) {
  if (name == nullptr) return nullptr;
  // Without O_NONBLOCK, opening a FIFO waits for the other end forever.
  const int fd = open(name, Open_flags(use) | O_NONBLOCK | O_CLOEXEC, NEW_FILE_MODE);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (use == REGULAR_SCRATCH && st.st_nlink != 1) ||
      (use == REGULAR_WRITE && ftruncate(fd, 0) != 0)) {
    close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* file = fdopen(fd, Stream_mode(use));
  if (file == nullptr) close(fd);
  return file;
}

int Name_taken(const char* name) {
  struct stat st;
  return name != nullptr && stat(name, &st) == 0;
}

int64_t Regular_file_length(FILE* file) {
  struct stat st;
  if (file == nullptr || fstat(fileno(file), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

int Cut_regular_file(FILE* file, int64_t length) {
  if (file == nullptr || length < 0) return 0;
  // The buffered rest would otherwise be written at the close, after the cut.
  __fpurge(file);
  return ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}
