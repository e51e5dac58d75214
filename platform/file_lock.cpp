#include "platform/file_lock.h"

#include <cerrno>
#include <sys/file.h>

File_lock_result Lock_file(FILE* file) {
  if (file == nullptr) return FILE_LOCK_UNAVAILABLE;
  // flock, not fcntl: its lock is the open file's, so two opens in one process
  // exclude each other too.
  int result;
  do {
    result = flock(fileno(file), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return FILE_LOCK_TAKEN;
  return errno == EWOULDBLOCK ? FILE_LOCK_BUSY : FILE_LOCK_UNAVAILABLE;
}
