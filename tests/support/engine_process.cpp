/*
 * Runs the engine executable as a child over three pipes and lets a test drive it. Launch forks,
 * wires the pipes to descriptors 0 to 2, enters the directory and execs the program; after that
 * Send writes commands and the Read_ methods take lines. All reading goes through Pump, which
 * moves whatever the output and error pipes hold into pending_, all_output_ and error_output_, and
 * Take_line then cuts whole lines off pending_. A descriptor of -1 means closed and a pid_ of -1
 * means no running child, which Wait_exit and Kill both restore after reaping. Deadlines are
 * absolute, so reads chained inside one call share a single timeout.
 */
#include "tests/support/engine_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <thread>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The page size that Wait_for_full_output's fullness test allows for.
constexpr int PIPE_PAGE_BYTES = 4096;

// Clamped at zero so that a passed deadline reads as no time left; a negative poll timeout would
// mean waiting forever.
int Milliseconds_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Keeps the parent's pipe ends out of the exec'd engine: if the engine inherited the input pipe's
// write end, closing it here would never give the engine end of file.
void Set_close_on_exec(int fd) { fcntl(fd, F_SETFD, FD_CLOEXEC); }

}  // namespace

Engine_process::Engine_process(const std::map<std::string, std::string>& files)
    : own_dir_(std::make_unique<Temp_directory>("engine")), dir_(own_dir_->Path()) {
  // Writes to an engine that has already ended must fail, not kill the test.
  std::signal(SIGPIPE, SIG_IGN);
  // The files are written before any start, so the engine finds them on its first read.
  for (const auto& [file, contents] : files) Write_file(file, contents);
}

Engine_process::Engine_process(Shared_directory, const std::string& directory)
    : dir_(directory) {
  std::signal(SIGPIPE, SIG_IGN);
}

// A running engine is killed and reaped before the pipes close, so no child outlives the object.
Engine_process::~Engine_process() {
  Kill();
  Close_fd(&in_fd_);
  Close_fd(&out_fd_);
  Close_fd(&err_fd_);
}

void Engine_process::Close_fd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

bool Engine_process::Start() { return Launch(nullptr); }

bool Engine_process::Start_with_input_from(const std::string& file) { return Launch(&file); }

bool Engine_process::Launch(const std::string* input_file) {
  // Refuses a second start while a child is running, and refuses an object without a directory.
  if (dir_.empty() || pid_ > 0) return false;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0) return false;
  if (pipe(out_pipe) != 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
    return false;
  }
  if (pipe(err_pipe) != 0) {
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) close(fd);
    return false;
  }
  for (int fd : {in_pipe[1], out_pipe[0], err_pipe[0]}) Set_close_on_exec(fd);
  std::string input_path;
  // Resolved before the fork so that the child only has to open it; a relative name is taken
  // inside the engine's directory, so "games.pgn" becomes dir_ + "/games.pgn".
  if (input_file != nullptr && !input_file->empty())
    input_path = (*input_file)[0] == '/' ? *input_file : Path(*input_file);
  pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    return false;
  }
  if (pid == 0) {
    dup2(in_pipe[0], STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    // The originals are closed once copied, so the child holds each pipe end only as 0, 1 or 2.
    for (int fd : {in_pipe[0], out_pipe[1], err_pipe[1]}) close(fd);
    if (input_file != nullptr) {
      // open takes the lowest free descriptor, which is 0 once it is closed; an empty name leaves
      // descriptor 0 closed.
      close(STDIN_FILENO);
      if (!input_path.empty()) {
        int fd = open(input_path.c_str(), O_RDONLY);
        // Child exit codes are 125 for input or limit failures, 126 for the directory, 127 for the
        // exec and STEP_FAILED for the step, so Wait_exit can tell set-up failures from the
        // engine's own.
        if (fd < 0) _exit(125);
        if (fd != STDIN_FILENO) {
          dup2(fd, STDIN_FILENO);
          close(fd);
        }
      }
    }
    // The engine must see the default dispositions, whatever the test runner set.
    for (int signal_number : {SIGPIPE, SIGINT, SIGXFSZ}) std::signal(signal_number, SIG_DFL);
    if (chdir(dir_.c_str()) != 0) _exit(126);
    if (file_size_limit_ >= 0) {
      // The same value is used as both soft and hard limit.
      const rlimit limit = {static_cast<rlim_t>(file_size_limit_), static_cast<rlim_t>(file_size_limit_)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    char* const argv[] = {const_cast<char*>(BELVANE_EXE), nullptr};
    if (before_start_) {
      // Opened before the step, so a step that changes user or mounts no longer needs to reach the
      // program's path; O_CLOEXEC keeps the descriptor out of the engine.
      const int program = open(BELVANE_EXE, O_RDONLY | O_CLOEXEC);
      if (program < 0) _exit(127);
      if (!before_start_()) _exit(STEP_FAILED);
      fexecve(program, argv, environ);
      _exit(127);
    }
    execv(BELVANE_EXE, argv);
    _exit(127);
  }
  // The parent drops the child's ends; holding out_pipe[1] open here would keep the output from
  // ever ending when the engine exits.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  pid_ = pid;
  exit_status_ = -1;
  in_fd_ = in_pipe[1];
  out_fd_ = out_pipe[0];
  err_fd_ = err_pipe[0];
  // With file input the pipe's read end is closed in the child, so the write end is closed too and
  // Send fails.
  if (input_file != nullptr) Close_input();
  return true;
}

bool Engine_process::Send(const std::string& command) { return Send_raw(command + "\n"); }

// Writes until every byte is out, retrying after EINTR; any other failure, such as EPIPE once the
// engine has closed its input (SIGPIPE is ignored), gives false.
bool Engine_process::Send_raw(const std::string& bytes) {
  if (in_fd_ < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(in_fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void Engine_process::Close_input() { Close_fd(&in_fd_); }

bool Engine_process::Wait_for_full_output(int timeout_ms) {
  if (out_fd_ < 0) return false;
  // F_GETPIPE_SZ gives the pipe's capacity and FIONREAD the bytes waiting; with a capacity of
  // 65536 the wait ends once 61440 bytes are queued.
  const int capacity = fcntl(out_fd_, F_GETPIPE_SZ);
  if (capacity <= 0) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int waiting = 0;
    if (ioctl(out_fd_, FIONREAD, &waiting) != 0) return false;
    // Small writes fill the pipe's last page before a new one is taken, so a
    // full pipe holds its capacity; a page less leaves room for no more than
    // some lines.
    if (waiting >= capacity - PIPE_PAGE_BYTES) return true;
    if (Milliseconds_left(deadline) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Engine_process::Close_output() { Close_fd(&out_fd_); }

// Both pipes are polled together so a busy standard error cannot stall standard output; each ready
// pipe gets one read of up to 64 KiB per call, and end of file or an error closes that descriptor.
void Engine_process::Pump(int timeout_ms) {
  pollfd fds[2];
  int count = 0;
  if (out_fd_ >= 0) fds[count++] = {out_fd_, POLLIN, 0};
  if (err_fd_ >= 0) fds[count++] = {err_fd_, POLLIN, 0};
  if (count == 0) return;
  int ready = poll(fds, static_cast<nfds_t>(count), timeout_ms);
  if (ready <= 0) return;
  for (int i = 0; i < count; ++i) {
    // POLLHUP and POLLERR count too, so a closed pipe is read once, returns 0 and gets closed.
    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    char buffer[65536];
    ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
    // An interrupted read leaves the descriptor open for the next call.
    if (n < 0 && errno == EINTR) continue;
    bool is_out = fds[i].fd == out_fd_;
    if (n <= 0) {
      Close_fd(is_out ? &out_fd_ : &err_fd_);
      continue;
    }
    if (is_out) {
      pending_.append(buffer, static_cast<std::size_t>(n));
      all_output_.append(buffer, static_cast<std::size_t>(n));
    } else {
      error_output_.append(buffer, static_cast<std::size_t>(n));
    }
  }
}

bool Engine_process::Take_line(std::string* line) {
  std::size_t end = pending_.find('\n');
  if (end == std::string::npos) return false;
  *line = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  return true;
}

bool Engine_process::Read_line(std::string* line, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // A line already buffered is returned first, even when the timeout is 0.
    if (Take_line(line)) return true;
    if (out_fd_ < 0) {
      // The output has ended: a last piece without a line end still counts.
      if (pending_.empty()) return false;
      *line = pending_;
      pending_.clear();
      return true;
    }
    int left = Milliseconds_left(deadline);
    if (left == 0) return false;
    Pump(left);
  }
}

std::vector<std::string> Engine_process::Read_lines(int count, int timeout_ms) {
  std::vector<std::string> lines;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string line;
  // Each Read_line gets only what is left of the one deadline, so all count lines share the
  // timeout.
  while (static_cast<int>(lines.size()) < count && Read_line(&line, Milliseconds_left(deadline))) {
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Engine_process::Read_until(const std::string& marker, bool* found,
                                                    int timeout_ms) {
  std::vector<std::string> lines;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string line;
  bool seen = false;
  while (Read_line(&line, Milliseconds_left(deadline))) {
    // The marker must equal the whole line; lines after it stay in pending_.
    if (line == marker) {
      seen = true;
      break;
    }
    lines.push_back(line);
  }
  if (found != nullptr) *found = seen;
  return lines;
}

std::vector<std::string> Engine_process::Read_until_prefix(const std::string& prefix,
                                                           std::string* found_line, int timeout_ms) {
  std::vector<std::string> lines;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string line;
  // Cleared so that an empty *found_line after the call means the prefix never came; an empty
  // prefix matches the first line.
  if (found_line != nullptr) found_line->clear();
  while (Read_line(&line, Milliseconds_left(deadline))) {
    if (line.compare(0, prefix.size(), prefix) == 0) {
      if (found_line != nullptr) *found_line = line;
      break;
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Engine_process::Read_start_up(bool* complete, int timeout_ms) {
  return Lines_before_protover_answer(complete, timeout_ms);
}

std::vector<std::string> Engine_process::Lines_before_protover_answer(bool* complete, int timeout_ms) {
  bool found = false;
  std::vector<std::string> lines;
  // When the command cannot be sent, no lines are read and *complete ends false.
  if (Send("protover 2")) lines = Read_until("feature myname=\"Belvane 3.0\"", &found, timeout_ms);
  // The very next line must be exactly "feature done=1", read with a fresh timeout.
  bool ok = found && Read_lines(1, timeout_ms) == std::vector<std::string>{"feature done=1"};
  if (complete != nullptr) *complete = ok;
  return lines;
}

std::vector<std::string> Engine_process::Read_to_end(int timeout_ms) {
  std::vector<std::string> lines;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string line;
  while (Read_line(&line, Milliseconds_left(deadline))) lines.push_back(line);
  return lines;
}

int Engine_process::Wait_exit(int timeout_ms) {
  // An already reaped engine returns the status kept from its exit, or -1 when it never started.
  if (pid_ <= 0) return exit_status_;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    // WNOHANG checks without blocking, so the pipes can be drained between checks.
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      // An engine killed by SIGKILL (9), for example, gives 137.
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      // Whatever the engine printed last is still in the pipes.
      while (out_fd_ >= 0 || err_fd_ >= 0) Pump(1000);
      return exit_status_;
    }
    int left = Milliseconds_left(deadline);
    if (left == 0) return -1;
    // Draining keeps an engine that prints a lot from blocking on a full pipe.
    if (out_fd_ >= 0 || err_fd_ >= 0) {
      Pump(left < 20 ? left : 20);
    } else {
      // With both pipes closed there is nothing to drain, so it sleeps in steps of at most 20 ms.
      usleep(1000 * static_cast<useconds_t>(left < 20 ? left : 20));
    }
  }
}

int Engine_process::Finish(int timeout_ms) {
  Close_input();
  return Wait_exit(timeout_ms);
}

void Engine_process::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // SIGKILL cannot be caught, so the blocking wait returns once the engine is gone.
  waitpid(pid_, &status, 0);
  pid_ = -1;
  exit_status_ = 128 + SIGKILL;
}

bool Engine_process::Send_signal(int signal_number) {
  return pid_ > 0 && kill(pid_, signal_number) == 0;
}

bool Engine_process::File_exists(const std::string& name) const {
  std::error_code ignored;
  // The error code overload makes a failed check read as "not there" instead of throwing.
  return std::filesystem::exists(Path(name), ignored);
}

std::string Engine_process::Read_file(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::ostringstream contents;
  // A file that cannot be opened gives no characters, so the result is empty.
  contents << in.rdbuf();
  return contents.str();
}

void Engine_process::Write_file(const std::string& name, const std::string& contents) const {
  std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
  out << contents;
}

// "a\nb" and "a\nb\n" both give {"a", "b"}; "\n\n" gives two empty lines, and "" gives none.
std::vector<std::string> Split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
