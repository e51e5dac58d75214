// The built engine as a child process in a fresh temporary directory, driven
// over pipes one command at a time, the way a front end drives it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/temp_directory.h"

// Tag of the constructor that runs the engine in a directory it did not make.
struct Shared_directory {};
inline constexpr Shared_directory SHARED_DIRECTORY{};

class Engine_process {
 public:
  static constexpr int DEFAULT_TIMEOUT_MS = 30000;

  // A fresh directory, pre-filled with the given files (name to contents).
  explicit Engine_process(const std::map<std::string, std::string>& files = {});
  // An existing directory, which several engines may share; it is left in place.
  Engine_process(Shared_directory, const std::string& directory);
  ~Engine_process();
  Engine_process(const Engine_process&) = delete;
  Engine_process& operator=(const Engine_process&) = delete;

  // For the next start: no file the engine writes may grow past this many
  // bytes, as under `ulimit -f`. The engine gets the signal's default action,
  // which would end it: it must ignore the signal itself.
  void Limit_file_size(long bytes) { file_size_limit_ = bytes; }
  // For the next start: a step run in the engine's own process, in its
  // directory, right before the program is started there, such as becoming
  // another user or taking a mount namespace of its own. The program is then
  // started from a descriptor opened before the step, so that it needs no
  // access along the program's path. A step that fails ends the process with
  // STEP_FAILED.
  static constexpr int STEP_FAILED = 124;
  void Before_start(std::function<bool()> step) { before_start_ = std::move(step); }

  // Starts the engine in the directory; false when it could not be started.
  bool Start();
  // Starts it with standard input read from a file instead of the pipe (a name
  // in the directory or an absolute path), or with descriptor 0 closed for an
  // empty name. Send then fails; the output is read as usual.
  bool Start_with_input_from(const std::string& file);
  bool Running() const { return pid_ > 0; }

  // One command and its line end; false when the engine no longer reads.
  bool Send(const std::string& command);
  // Bytes exactly as given.
  bool Send_raw(const std::string& bytes);
  void Close_input();
  // Stops reading the engine's output, as a front end that went away would.
  void Close_output();

  // The next whole line of standard output (without its line end); false when
  // none arrived within the timeout or the output has ended.
  bool Read_line(std::string* line, int timeout_ms = DEFAULT_TIMEOUT_MS);
  // The next count lines, fewer when the timeout passes or the output ends first.
  std::vector<std::string> Read_lines(int count, int timeout_ms = DEFAULT_TIMEOUT_MS);
  // Lines up to, not including, the first one equal to the marker, which is
  // consumed. *found tells whether the marker arrived within the timeout.
  std::vector<std::string> Read_until(const std::string& marker, bool* found = nullptr,
                                      int timeout_ms = DEFAULT_TIMEOUT_MS);
  // Lines up to the first one that starts with the prefix; that line goes to *line.
  std::vector<std::string> Read_until_prefix(const std::string& prefix, std::string* line,
                                             int timeout_ms = DEFAULT_TIMEOUT_MS);
  // Sends "protover 2" and returns every line printed before its answer; the two
  // feature lines, which are consumed, must follow at once for *complete.
  std::vector<std::string> Lines_before_protover_answer(bool* complete = nullptr,
                                                        int timeout_ms = DEFAULT_TIMEOUT_MS);
  // The lines the engine printed before its command loop began.
  std::vector<std::string> Read_start_up(bool* complete = nullptr, int timeout_ms = DEFAULT_TIMEOUT_MS);
  // Every line still to come until the output ends (the engine exited).
  std::vector<std::string> Read_to_end(int timeout_ms = DEFAULT_TIMEOUT_MS);
  // Waits, reading nothing, until the pipe of the engine's output is full, as
  // behind a front end that has stopped reading: the engine is then held in its
  // next write, whatever it is busy with. False when that did not happen
  // within the timeout.
  bool Wait_for_full_output(int timeout_ms = DEFAULT_TIMEOUT_MS);

  // Waits for the exit: the exit status, 128 + the signal for a killed engine,
  // or -1 when it did not end within the timeout. Output is collected meanwhile.
  int Wait_exit(int timeout_ms = DEFAULT_TIMEOUT_MS);
  // Closes the input and waits for the exit.
  int Finish(int timeout_ms = DEFAULT_TIMEOUT_MS);
  void Kill();
  // A signal such as a front end sends; false when the engine is not running.
  bool Send_signal(int signal_number);

  // Everything printed so far, read lines included, and standard error.
  const std::string& All_output() const { return all_output_; }
  const std::string& Error_output() const { return error_output_; }

  const std::string& Directory() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  bool File_exists(const std::string& name) const;
  // Contents of a file in the directory; empty when missing.
  std::string Read_file(const std::string& name) const;
  void Write_file(const std::string& name, const std::string& contents) const;

 private:
  // input_file: nullptr for the pipe, "" for a closed descriptor 0, else a file.
  bool Launch(const std::string* input_file);
  // Reads what the pipes hold, waiting at most timeout_ms for anything to come.
  void Pump(int timeout_ms);
  bool Take_line(std::string* line);
  void Close_fd(int* fd);

  // The engine's own directory, removed with the object; none for a shared one.
  std::unique_ptr<Temp_directory> own_dir_;
  std::string dir_;
  long file_size_limit_ = -1;  // none
  std::function<bool()> before_start_;
  pid_t pid_ = -1;
  int exit_status_ = -1;
  int in_fd_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string pending_;  // printed but not yet taken as a line
  std::string all_output_;
  std::string error_output_;
};

// Splits a text at its line ends; a last piece without one counts as a line.
std::vector<std::string> Split_lines(const std::string& text);
