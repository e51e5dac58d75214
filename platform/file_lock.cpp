#include "platform/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

File_lock_result Lock_descriptor(int fd) {
  if (fd < 0) return FILE_LOCK_UNAVAILABLE;
  // flock, not fcntl: its lock is the open file's, so two opens in one process
  // exclude each other too, and a directory opened only for reading takes one.
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return FILE_LOCK_TAKEN;
  return errno == EWOULDBLOCK ? FILE_LOCK_BUSY : FILE_LOCK_UNAVAILABLE;
}

}  // namespace

File_lock_result Lock_file(FILE* file) {
  return file == nullptr ? FILE_LOCK_UNAVAILABLE : Lock_descriptor(fileno(file));
}

Held_directory::~Held_directory() { Close(); }

int Held_directory::Open(const char* path) {
  Close();
  if (path == nullptr) return 0;
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return 0;
  }
  fd_ = fd;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return 1;
}

void Held_directory::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool Held_directory::Same_as(const Held_directory& other) const {
  return fd_ >= 0 && other.fd_ >= 0 && device_ == other.device_ && inode_ == other.inode_;
}

File_lock_result Held_directory::Lock() { return Lock_descriptor(fd_); }
