#include "platform/replaced_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/stop_signals.h"

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;  // narrowed by the umask, as for any new file
constexpr mode_t PERMISSION_BITS = 07777;
constexpr int MAX_LINK_HOPS = 40;  // as many as the system itself follows
constexpr size_t COPY_CHUNK = 65536;
// The engine's own files beside a book are "<name>.belvane-<process
// number>.new" or ".old": a form no user gives a file of theirs by chance.
const char* const OWN_MARK = "belvane-";
const char* const NEW_SUFFIX = ".new";
const char* const KEPT_SUFFIX = ".old";

// The file a path leads to, its links followed; each relative link is read
// from the directory the link is in. Empty when a link cannot be read or
// leads round in a circle.
std::string Follow_links(const char* name) {
  std::string path = name;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? path : std::string();
    if (!S_ISLNK(st.st_mode)) return path;
    if (hops == MAX_LINK_HOPS) return std::string();
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) == sizeof target) return std::string();
    const std::string next(target, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    path = next[0] == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
  }
}

std::string Own_name(const std::string& name, const char* suffix) {
  return name + "." + OWN_MARK + std::to_string(getpid()) + suffix;
}

// An own name with any process number, or "<name>.<digits>.new", the new
// file of an engine from before the mark. Never "<name>.<digits>.old": such a
// name may be a user's dated copy, and earlier engines' second names are lost
// among them.
bool Is_leftover_of(const char* entry, const std::string& name) {
  if (std::strncmp(entry, name.c_str(), name.size()) != 0 || entry[name.size()] != '.') return false;
  const char* p = entry + name.size() + 1;
  const size_t mark_length = std::strlen(OWN_MARK);
  const bool marked = std::strncmp(p, OWN_MARK, mark_length) == 0;
  if (marked) p += mark_length;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  return p > digits && (std::strcmp(p, NEW_SUFFIX) == 0 || (marked && std::strcmp(p, KEPT_SUFFIX) == 0));
}

// 1 when the new file has the old one's owner and group. Only a privileged
// engine can give a file to another owner, but an owner can give it to any
// group of theirs; a file left with the engine's own is no failure.
int Keep_owner(int fd, const struct stat& old) {
  return fchown(fd, old.st_uid, old.st_gid) == 0 || fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

bool Write_all(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// Every byte of the file from its start, whatever its offset.
bool Copy_bytes(int from, int to) {
  char chunk[COPY_CHUNK];
  for (off_t offset = 0;;) {
    const ssize_t n = pread(from, chunk, sizeof chunk, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    if (!Write_all(to, chunk, static_cast<size_t>(n))) return false;
    offset += n;
  }
}

// A file of the engine's own, made under a name that is not there (a link
// included), with the permissions of the old file and, where the system
// allows, its owner and group. -1 on failure, and then no file is left.
int Create_beside(int dir, const char* name, const struct stat* old) {
  const int fd = openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NEW_FILE_MODE);
  if (fd < 0 || old == nullptr) return fd;
  if (fchmod(fd, old->st_mode & PERMISSION_BITS) != 0) {
    close(fd);
    unlinkat(dir, name, 0);
    return -1;
  }
  Keep_owner(fd, *old);
  return fd;
}

// Whether the engine could remove a link that it gives the file: in a sticky
// directory only the owner of the file or of the directory, or root, removes
// a name. Where the file cannot be seen, the link itself tells why.
bool Link_removable(int dir, const char* name) {
  struct stat directory;
  struct stat file;
  if (fstat(dir, &directory) != 0 || fstatat(dir, name, &file, AT_SYMLINK_NOFOLLOW) != 0) return true;
  const uid_t engine = geteuid();
  return (directory.st_mode & S_ISVTX) == 0 || engine == 0 || file.st_uid == engine || directory.st_uid == engine;
}

// Not through a link: the name's own entry is what a put back restores.
int Make_link(int dir, const char* name, const char* second_name) {
  if (second_name_link_hook != nullptr) return second_name_link_hook(dir, name, second_name);
  return linkat(dir, name, dir, second_name, 0);
}

}  // namespace

void (*between_renames_hook)() = nullptr;
int (*second_name_link_hook)(int directory, const char* name, const char* second_name) = nullptr;

Replaced_file::~Replaced_file() {
  Abandon();
  if (old_fd_ >= 0) close(old_fd_);
}

int Replaced_file::Find(const char* name) {
  if (name == nullptr) return 0;
  const std::string path = Follow_links(name);
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  name_ = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name_.empty() || !directory_.Open(directory.c_str())) return 0;
  return Open_file();
}

int Replaced_file::Reopen() { return directory_.Descriptor() >= 0 && Open_file(); }

int Replaced_file::Open_file() {
  if (old_fd_ >= 0) close(old_fd_);
  old_fd_ = -1;
  // Writable, so that a file the user made read-only stays unchanged; never
  // blocking, for a FIFO; never through a link that appeared since.
  const int fd = openat(directory_.Descriptor(), name_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return 0;
  }
  old_fd_ = fd;
  return 1;
}

bool Replaced_file::Same_file(const Replaced_file& other) const {
  return directory_.Same_as(other.directory_) && name_ == other.name_;
}

// A kept old file is left by a replacement killed before it dropped it, or by
// one that could not put it back. The file under the name is then either that
// same file or one renamed over it that begins with every byte of it: removing
// the old one loses nothing, while putting it back now would undo whatever has
// been done to the file since, and it is not known what.
void Replaced_file::Remove_leftovers() {
  // An open of its own: the listing moves its place in the directory.
  const int fd = openat(directory_.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = fdopendir(fd);
  if (listing == nullptr) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    if (Is_leftover_of(entry->d_name, name_)) unlinkat(directory_.Descriptor(), entry->d_name, 0);
  }
  closedir(listing);
}

FILE* Replaced_file::Begin(bool remove_leftovers) {
  if (directory_.Descriptor() < 0 || stream_ != nullptr) return nullptr;
  if (remove_leftovers) Remove_leftovers();
  struct stat old;
  if (old_fd_ >= 0 && fstat(old_fd_, &old) != 0) return nullptr;
  // The process number keeps engines that share the directory apart even where
  // no lock can be taken.
  const std::string name = Own_name(name_, NEW_SUFFIX);
  const int fd = Create_beside(directory_.Descriptor(), name.c_str(), old_fd_ >= 0 ? &old : nullptr);
  if (fd < 0) return nullptr;
  new_name_ = name;
  // The old bytes first, then the stream writes on at their end.
  if (old_fd_ >= 0 && !Copy_bytes(old_fd_, fd)) {
    close(fd);
    Abandon();
    return nullptr;
  }
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    close(fd);
    Abandon();
    return nullptr;
  }
  return stream_;
}

int Replaced_file::Complete() {
  if (stream_ == nullptr) return 0;
  bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  // Flushed to the disk before the rename, or a crash could leave the name on
  // a file whose bytes never got there.
  if (written && fsync(fileno(stream_)) != 0) written = false;
  if (std::fclose(stream_) != 0) written = false;
  stream_ = nullptr;
  if (!written) Abandon();
  return written;
}

void Replaced_file::Abandon() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!new_name_.empty()) unlinkat(directory_.Descriptor(), new_name_.c_str(), 0);
  new_name_.clear();
}

int Replaced_file::Keep_old() {
  const int dir = directory_.Descriptor();
  const std::string name = Own_name(name_, KEPT_SUFFIX);
  // A link that a failed build could not remove would stay, one more for each
  // try, where only the file's owner or root can remove it.
  bool linked = false;
  if (Link_removable(dir, name_.c_str())) {
    linked = Make_link(dir, name_.c_str(), name.c_str()) == 0;
    if (!linked && errno == ENOENT) {  // no file under the name
      kept_ = true;
      return 1;
    }
  }
  // Where no link can be made (exFAT has none; a file may be at its file
  // system's link limit) or none should be, a copy does as well.
  if (!linked && !Copy_old(name)) return 0;
  kept_name_ = name;
  kept_ = true;
  return 1;
}

bool Replaced_file::Copy_old(const std::string& name) const {
  struct stat old;
  if (old_fd_ < 0 || fstat(old_fd_, &old) != 0) return false;
  const int dir = directory_.Descriptor();
  const int fd = Create_beside(dir, name.c_str(), &old);
  if (fd < 0) return false;
  // Flushed before the renames, as the new files are: once put back, the copy
  // is the book, and a crash must not find it without its bytes.
  bool copied = Copy_bytes(old_fd_, fd) && fsync(fd) == 0;
  if (close(fd) != 0) copied = false;
  if (!copied) unlinkat(dir, name.c_str(), 0);
  return copied;
}

int Replaced_file::Put_back() {
  if (!kept_) return 0;
  const int dir = directory_.Descriptor();
  if (kept_name_.empty()) return unlinkat(dir, name_.c_str(), 0) == 0 || errno == ENOENT;
  if (renameat(dir, kept_name_.c_str(), dir, name_.c_str()) != 0) return 0;
  kept_name_.clear();
  return 1;
}

void Replaced_file::Drop_kept() {
  if (!kept_name_.empty()) unlinkat(directory_.Descriptor(), kept_name_.c_str(), 0);
  kept_name_.clear();
  kept_ = false;
}

Commit_result Commit_replacements(Replaced_file* const files[], int count) {
  for (int i = 0; i < count; ++i) {
    if (files[i]->stream_ != nullptr || files[i]->new_name_.empty()) return {COMMIT_RENAME_FAILED, i, -1};
  }
  // The last file needs no second name: when its rename fails it is unchanged.
  for (int i = 0; i + 1 < count; ++i) {
    if (!files[i]->Keep_old()) {
      for (int j = 0; j < i; ++j) files[j]->Drop_kept();
      return {COMMIT_NO_SECOND_NAME, i, -1};
    }
  }
  Commit_result result = {COMMIT_DONE, -1, -1};
  const Stop_signals_held hold;
  int done = 0;
  for (; done < count; ++done) {
    Replaced_file& file = *files[done];
    const int dir = file.directory_.Descriptor();
    if (renameat(dir, file.new_name_.c_str(), dir, file.name_.c_str()) != 0) break;
    file.new_name_.clear();
    if (done + 1 < count && between_renames_hook != nullptr) between_renames_hook();
  }
  if (done < count) {
    files[done]->Abandon();
    result = {COMMIT_RENAME_FAILED, done, -1};
    for (int i = done - 1; i >= 0; --i) {
      if (!files[i]->Put_back()) result.not_put_back = i;
    }
  }
  // The renames themselves to the disk, before a held signal may end the
  // engine. A file system that cannot flush a directory has done the rename
  // all the same, so its answer is not asked.
  for (int i = 0; i < done; ++i) fsync(files[i]->directory_.Descriptor());
  // A file that could not be put back keeps its old one beside it: the next
  // build in the directory removes that, as it does a killed build's.
  for (int i = 0; i < count; ++i) {
    if (i != result.not_put_back) files[i]->Drop_kept();
  }
  return result;
}
