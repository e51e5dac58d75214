/*
 * Runs xboard as a child process in a fresh temporary directory, on an Xvfb display of its own,
 * and polls it until it exits, a caller's done test ends it, it reports that an engine failed to
 * start, or a deadline passes. It then reads back xboard's debug log, its output and the files
 * asked for. While xboard runs, an Engine_watch scans /proc for processes of the built engine,
 * ties each to a role by its working directory, and reports any that end before the log shows
 * "quit" sent to that role. Each reader of the debug log takes its lines from Debug_log_lines,
 * which splits apart sends that xboard wrote without a line end, so every check sees the same
 * lines.
 */
#include "tests/xboard/xboard_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/engine_process.h"
#include "tests/support/front_end_words.h"
#include "tests/support/temp_directory.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string ENGINE_NAME = "Belvane";
// The interval between looks at xboard, its log and the engine's processes.
constexpr int POLL_MS = 100;
// The games run on their clocks, and the rest of a test run beside them
// (compiles, sanitizer tests) has kept an engine off the processor for a tenth
// of a second at a time: that is the machine's load, not the engine's time.
// Where the system allows, xboard, its display and its programs come first.
constexpr int RUN_NICENESS = -10;
// How long xboard, once told to quit, and then its programs may take to end.
constexpr int QUIT_GRACE_MS = 15000;
constexpr int ENGINE_END_GRACE_MS = 10000;

// True only for a regular file the caller may execute; a directory with execute permission does
// not count.
bool Is_executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Along PATH, then in the games directory that PATH often lacks.
std::string Find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  // The two fixed directories come after PATH, so a program on PATH is found first; an empty entry
  // is skipped rather than taken as the current directory.
  std::string dirs = std::string(path != nullptr ? path : "") + ":/usr/games:/usr/bin";
  std::stringstream in(dirs);
  std::string dir;
  while (std::getline(in, dir, ':')) {
    if (dir.empty()) continue;
    if (Is_executable(dir + "/" + name)) return dir + "/" + name;
  }
  return "";
}

// A path that cannot be resolved is returned as given.
std::string Real_path(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// readlink does not end its text with a zero, so the returned length bounds the string; a failure
// gives empty text.
std::string Link_target(const std::string& link) {
  char target[PATH_MAX];
  const ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A file that cannot be opened reads as empty text, so polling a log that xboard has not yet
// created gives nothing.
std::string Read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A child in a process group of its own, so that what it starts can be ended
// with it; its standard output and error go to out_path.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment,
            const std::string& dir, const std::string& out_path) {
  // Everything after this line runs only in the child. If it cannot open its files or enter dir it
  // exits with 126, and with 127 if execv fails, so it never returns into the test's own code.
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child leads a new group whose id is its pid, which is what End_group's kill(-pid) reaches.
  setpgid(0, 0);
  setpriority(PRIO_PROCESS, 0, RUN_NICENESS);
  // putenv keeps the pointer it is given; the child has its own copy of the caller's strings, and
  // they last until execv replaces the process.
  for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
  // A signal ignored in the test process would stay ignored across execv; these two get back their
  // default action for the program run.
  std::signal(SIGPIPE, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  // Standard input is /dev/null, so a program that reads it sees end of input at once.
  const int null_in = open("/dev/null", O_RDONLY);
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (null_in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(126);
  dup2(null_in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // argv[0] is both the path run and the name the program sees; execv does not search PATH, which
  // is why programs are located by full path first.
  execv(argv[0], argv.data());
  _exit(127);
}

// Waits up to timeout_ms for the child; true when it has ended (and is reaped).
bool Reaped(pid_t pid, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Kills the whole group the child leads, so what it started ends with it, then reaps the leader
// for up to five seconds.
void End_group(pid_t pid) {
  kill(-pid, SIGKILL);
  Reaped(pid, 5000);
}

// Xvfb on a display it picks itself and reports through a pipe once it serves.
class Virtual_display {
 public:
  // With -displayfd, Xvfb picks a free display number and writes it, with a line end, to the given
  // descriptor once it takes connections; the read end is marked close-on-exec so no program
  // started later holds it.
  Virtual_display(const std::string& xvfb, const std::string& dir) {
    int fds[2];
    if (pipe(fds) != 0) return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    pid_ = Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                 {}, dir, dir + "/xvfb.out");
    // The parent closes its write end, so if Xvfb exits without writing, read returns 0 and the
    // wait ends before the 20 s limit.
    close(fds[1]);
    std::string digits;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && digits.find('\n') == std::string::npos) {
      if (poll(&p, 1, 200) <= 0) continue;
      char c[16];
      const ssize_t n = read(fds[0], c, sizeof(c));
      if (n <= 0) break;
      digits.append(c, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    // The name is ":" and the number, so "0\n" gives ":0"; without a whole line the name stays
    // empty, which Run_xboard reports as Xvfb not starting.
    if (digits.find('\n') != std::string::npos) display_ = ":" + digits.substr(0, digits.find('\n'));
  }
  // Nothing is done when the spawn failed; otherwise SIGTERM first, then the whole group if Xvfb
  // has not ended within five seconds.
  ~Virtual_display() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!Reaped(pid_, 5000)) End_group(pid_);
  }
  // A copy would stop the same Xvfb a second time.
  Virtual_display(const Virtual_display&) = delete;
  Virtual_display& operator=(const Virtual_display&) = delete;
  const std::string& Name() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The engine's processes, found by their program and directory, each of which
// must live until xboard has sent its program "quit".
class Engine_watch {
 public:
  // The program path is resolved so it compares equal to the /proc exe links, which name the real
  // file.
  Engine_watch(const std::string& program, std::map<std::string, std::string> role_of_directory)
      : program_(Real_path(program)), role_of_directory_(std::move(role_of_directory)) {}

  // First looks for new processes, then for each watched one that has just ended counts an end for
  // its role. The nth end of a role needs at least n "quit" lines sent to that role in the log, so
  // a program that xboard starts again for a later game is judged against its own "quit".
  void Look(const std::string& debug_log_path, std::vector<std::string>* faults) {
    Find_new();
    for (auto& [pid, watched] : watched_) {
      if (watched.ended || !Has_ended(pid)) continue;
      watched.ended = true;
      const int ended = ++ended_[watched.role];
      // xboard writes each line of its debug log as it goes, and a line it sends
      // before sending it, so a "quit" the program had is there by now.
      if (Times_sent(Read_whole_file(debug_log_path), watched.role, "quit") >= ended) continue;
      faults->push_back("the " + watched.role + " program (" + ENGINE_NAME + ", pid " + std::to_string(pid) +
                        ") ended before xboard sent it \"quit\"");
    }
  }
  // Counts every process ever seen, ended or not; Run_xboard reports zero as no engine process
  // having been seen.
  int Seen() const { return static_cast<int>(watched_.size()); }

  // Waits up to timeout_ms for every process seen to end; those that do not are
  // ended here, and named in *faults when faults is given.
  void End_all(const std::string& debug_log_path, int timeout_ms, std::vector<std::string>* faults) {
    // With faults null, what Look finds while waiting goes into this local list and is dropped.
    std::vector<std::string> ignored;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Running() > 0 && Clock::now() < deadline) {
      Look(debug_log_path, faults != nullptr ? faults : &ignored);
      std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    for (auto& [pid, watched] : watched_) {
      if (watched.ended || Has_ended(pid)) continue;
      if (faults != nullptr)
        faults->push_back("the " + watched.role + " program (" + ENGINE_NAME + ", pid " + std::to_string(pid) +
                          ") still ran " + std::to_string(timeout_ms / 1000) + " s after xboard had quit");
      // The kill reaches this process alone, not a group, and it is marked ended without waiting
      // for it.
      kill(pid, SIGKILL);
      watched.ended = true;
    }
  }

 private:
  struct Watched {
    std::string role;
    bool ended = false;
  };

  int Running() const {
    int running = 0;
    for (const auto& [pid, watched] : watched_)
      if (!watched.ended && !Has_ended(pid)) ++running;
    return running;
  }

  // The command name in /proc/<pid>/stat is in parentheses and may itself hold spaces or ")", so
  // the fields are read after the last ")": first the state, then the parent's pid. A file that
  // cannot be read gives 0.
  static long Parent_of(const std::string& proc_dir) {
    const std::string stat = Read_whole_file(proc_dir + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    long parent = 0;
    fields >> state >> parent;
    return parent;
  }

  // A pid whose stat cannot be read, or whose state, the character after the space that follows
  // the last ")", is Z (zombie) or X (dead), counts as ended.
  static bool Has_ended(pid_t pid) {
    const std::string stat = Read_whole_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z' ||
           stat[close + 2] == 'X';
  }

  void Find_new() {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return;
    while (dirent* entry = readdir(proc)) {
      char* end = nullptr;
      const long pid = std::strtol(entry->d_name, &end, 10);
      // Only names made wholly of digits are processes, and a pid already watched is not looked at
      // again, so its role is set once.
      if (end == entry->d_name || *end != '\0' || watched_.count(static_cast<pid_t>(pid)) != 0) continue;
      const std::string base = std::string("/proc/") + entry->d_name;
      if (Link_target(base + "/exe") != program_) continue;
      // A process the program itself started (the leak checker of a sanitizer
      // build starts one as it exits) is no program xboard runs.
      if (Link_target("/proc/" + std::to_string(Parent_of(base)) + "/exe") == program_) continue;
      // The cwd link names the real directory, which is why Run_xboard keys roles by Real_path; a
      // process of the program running in any other directory is not watched.
      const auto role = role_of_directory_.find(Link_target(base + "/cwd"));
      if (role != role_of_directory_.end()) watched_[static_cast<pid_t>(pid)] = {role->second, false};
    }
    closedir(proc);
  }

  std::string program_;
  std::map<std::string, std::string> role_of_directory_;
  std::map<pid_t, Watched> watched_;
  std::map<std::string, int> ended_;
};

}  // namespace

Xboard_tools Find_xboard_tools() {
  // Each program is searched for on its own, and every one not found is named in missing for the
  // caller's message.
  Xboard_tools tools{Find_program("xboard"), Find_program("Xvfb"), Find_program("fairymax"), {}};
  if (tools.xboard.empty()) tools.missing.push_back("xboard");
  if (tools.xvfb.empty()) tools.missing.push_back("Xvfb");
  if (tools.fairymax.empty()) tools.missing.push_back("fairymax");
  return tools;
}

Xboard_run_result Run_xboard(const Xboard_tools& tools, const Xboard_run& run) {
  Xboard_run_result result;
  const auto started = Clock::now();
  std::vector<std::string>& faults = result.faults;
  const Temp_directory run_directory("xboard");
  const std::string& dir = run_directory.Path();
  if (dir.empty()) {
    faults.push_back("no temporary directory");
    return result;
  }
  const std::string output = dir + "/xboard.out", home = dir + "/home", debug_log = dir + "/xboard.debug";
  // The programs' directories are made before the files are written, so names such as "first/book"
  // land inside them.
  for (const std::string& d : run.directories) mkdir((dir + "/" + d).c_str(), 0755);
  mkdir(home.c_str(), 0755);
  for (const auto& [name, text] : run.files) std::ofstream(dir + "/" + name, std::ios::binary) << text;
  std::vector<std::string> args = {tools.xboard};
  // Without an options function xboard gets only the fixed options below, which always come after
  // the caller's.
  if (run.options) {
    const std::vector<std::string> options = run.options(dir);
    args.insert(args.end(), options.begin(), options.end());
  }
  args.insert(args.end(), {"-xexit", "-saveSettingsOnExit", "false", "-debugMode", "true", "-nameOfDebugFile",
                           debug_log});
  {
    // The display lives only in this block, so Xvfb ends after the engine processes are waited for
    // and before the files are read back.
    Virtual_display display(tools.xvfb, dir);
    if (display.Name().empty()) {
      faults.push_back("Xvfb did not start: " + Read_whole_file(dir + "/xvfb.out"));
    } else {
      std::map<std::string, std::string> roles;
      // Keys are real paths, so they match the cwd links that Engine_watch reads from /proc.
      for (const auto& [engine_dir, role] : run.engine_roles) roles[Real_path(dir + "/" + engine_dir)] = role;
      Engine_watch watch(BELVANE_EXE, roles);
      const auto deadline = Clock::now() + std::chrono::seconds(run.deadline_seconds);
      // A home of its own, so that no settings file of the user's plays a part.
      const pid_t xboard = Spawn(args, {"HOME=" + home, "DISPLAY=" + display.Name()}, dir, output);
      bool told_to_quit = false;
      for (;;) {
        // Whether xboard had ended is taken before Look, so an engine process that ended together
        // with xboard is still looked at once before the loop stops.
        const bool ended = Reaped(xboard, 0);
        watch.Look(debug_log, &faults);
        if (ended) break;
        // xboard then waits behind an error message that nobody closes.
        if (Contains(Read_whole_file(output), "Failed to start")) {
          End_group(xboard);
          break;
        }
        if (Clock::now() >= deadline) {
          faults.push_back("xboard did not finish within " + std::to_string(run.deadline_seconds) + " s");
          End_group(xboard);
          break;
        }
        // When given, the done test reads the whole log on each poll.
        if (run.done && run.done(Read_whole_file(debug_log))) {
          // xboard takes the signal as its Exit menu item: "quit" to each program.
          told_to_quit = true;
          kill(xboard, SIGTERM);
          if (!Reaped(xboard, QUIT_GRACE_MS)) {
            faults.push_back("xboard did not quit within " + std::to_string(QUIT_GRACE_MS / 1000) +
                             " s of being told to");
            End_group(xboard);
          }
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
      }
      watch.Look(debug_log, &faults);
      // Engine processes get ENGINE_END_GRACE_MS more to end; those still running are named as
      // faults only when this run told xboard to quit, and otherwise they are killed without a
      // fault.
      watch.End_all(debug_log, ENGINE_END_GRACE_MS, told_to_quit ? &faults : nullptr);
      if (watch.Seen() == 0) faults.push_back("no engine process was seen");
    }
  }
  // These are read after the display block; a file that was never written reads as empty.
  result.debug_log = Read_whole_file(debug_log);
  result.output = Read_whole_file(output);
  for (const std::string& name : run.read_back) result.files[name] = Read_whole_file(dir + "/" + name);
  std::vector<std::string> roles;
  for (const auto& [engine_dir, role] : run.engine_roles) roles.push_back(role);
  for (const std::string& f : Faults_in_log_and_output(result.debug_log, result.output, roles)) faults.push_back(f);
  // The time covers the whole run, starting Xvfb and reading back included.
  result.milliseconds =
      static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count());
  return result;
}

// xboard logs an empty send as its stamp and role with no line end, so the next entry runs on in
// the same line. Each such prefix is split off as a line of its own, again and again when several
// come in a row. Example: "300 >second: 301 >first : white" gives "300 >second: " and "301 >first
// : white".
std::vector<std::string> Debug_log_lines(const std::string& debug_log) {
  const std::regex empty_send_then_stamp(R"re(^(\d+ >(first |second): )(\d+ [<>](first |second): .*)$)re");
  std::vector<std::string> lines;
  for (std::string line : Split_lines(debug_log)) {
    std::smatch m;
    while (std::regex_match(line, m, empty_send_then_stamp)) {
      lines.push_back(m[1]);
      line = m[3];
    }
    lines.push_back(line);
  }
  return lines;
}

// The role is padded to six characters as xboard writes it, so "first" gives " <first : " and
// "second" gives " <second: "; the leading space requires the stamp before it.
std::string Received_mark(const std::string& role) { return " <" + (role + "      ").substr(0, 6) + ": "; }

// Only a line that starts with "GameEnds(" counts, and only for xboard's words about writing to or
// reading from that role's program; just those words are returned, not the whole line.
std::string Lost_program_words(const std::string& line, const std::string& role) {
  if (line.rfind("GameEnds(", 0) != 0) return "";
  for (const char* error : {"Error writing to ", "Error reading from "}) {
    const std::string words = error + role + " chess program";
    if (Contains(line, words)) return words;
  }
  return "";
}

std::vector<Traffic_line> Traffic(const std::string& debug_log) {
  std::vector<Traffic_line> traffic;
  // Lines that are not traffic, such as "New game" or "GameEnds", are dropped, while a split-off
  // empty send parses with empty text.
  const std::regex line_form(R"re(^(\d+) ([<>])(first |second): ?(.*)$)re");
  for (const std::string& line : Debug_log_lines(debug_log)) {
    std::smatch m;
    if (!std::regex_match(line, m, line_form)) continue;
    std::string role = m[3];
    // The pad space after "first" goes, so roles compare as "first" and "second".
    if (role.back() == ' ') role.pop_back();
    // sent is true for ">", a line xboard sent to the program, and false for one it received.
    traffic.push_back({std::strtol(m[1].str().c_str(), nullptr, 10), m[2] == ">", role, m[4]});
  }
  return traffic;
}

// Only whole sent lines equal to text count, so an empty text counts the empty sends that
// Debug_log_lines split off.
int Times_sent(const std::string& debug_log, const std::string& role, const std::string& text) {
  int count = 0;
  for (const Traffic_line& line : Traffic(debug_log))
    if (line.sent && line.role == role && line.text == text) ++count;
  return count;
}

// Keeps only traffic and GameEnds lines, so the programs' own output is kept but xboard's other
// notes are not; then takes the last count of them, or all of them when there are fewer.
std::string Last_lines(const std::string& debug_log, int count) {
  std::vector<std::string> lines;
  const std::regex traffic(R"re(^\d+ [<>](first |second): |^GameEnds\()re");
  for (const std::string& line : Debug_log_lines(debug_log))
    if (std::regex_search(line, traffic)) lines.push_back(line);
  std::string end;
  for (std::size_t i = lines.size() > static_cast<std::size_t>(count) ? lines.size() - count : 0; i < lines.size();
       ++i)
    end += lines[i] + "\n";
  return end;
}

// Gives the lines stamped from from_ms to to_ms, both included, with the unstamped lines between
// them, count lines at most. Reading stops at the first stamp past to_ms, so the stamps must rise
// through the log. Unstamped lines before the first stamp in the span, or after the last one, are
// left out.
std::string Lines_between(const std::string& debug_log, long from_ms, long to_ms, int count) {
  const std::regex stamp(R"(^(\d+) )");
  std::string lines;
  std::vector<std::string> unstamped;  // kept until a stamped line in the span follows them
  bool inside = false;
  for (const std::string& line : Debug_log_lines(debug_log)) {
    std::smatch m;
    if (!std::regex_search(line, m, stamp)) {
      if (inside) unstamped.push_back(line);
      continue;
    }
    const long ms = std::strtol(m[1].str().c_str(), nullptr, 10);
    if (ms > to_ms) break;
    if (ms < from_ms) continue;
    inside = true;
    unstamped.push_back(line);
    for (const std::string& l : unstamped)
      if (count-- > 0) lines += l + "\n";
    unstamped.clear();
  }
  return lines;
}

std::vector<std::string> Faults_in_log_and_output(const std::string& debug_log, const std::string& output,
                                                  const std::vector<std::string>& engine_roles) {
  std::vector<std::string> faults;
  // The output holds xboard's standard output and error together, since Spawn sends both to one
  // file; a sanitizer or runtime-error line in it is reported as the engine's.
  for (const std::string& line : Split_lines(output)) {
    if (Contains(line, "Failed to start")) faults.push_back("xboard: " + line);
    if (Contains(line, "exited unexpectedly")) faults.push_back("xboard: " + line);
    if (Contains(line, "Sanitizer") || Contains(line, "runtime error:")) faults.push_back("engine: " + line);
    // An "Illegal move" line is reported only when it names one of the engine's roles, so those of
    // another program are not reported here.
    for (const std::string& role : engine_roles)
      if (Contains(line, "Illegal move") && Contains(line, "from " + role + " machine"))
        faults.push_back("xboard: " + line);
  }
  for (const std::string& role : engine_roles) {
    // xboard's own words for a program that no longer reads or writes.
    for (const std::string& line : Debug_log_lines(debug_log))
      if (!Lost_program_words(line, role).empty()) faults.push_back("xboard: " + line);
    // What the program printed: "<ms> <first : text" or "<ms> <second: text".
    const std::string received = Received_mark(role);
    std::vector<std::string> printed;
    for (const std::string& line : Debug_log_lines(debug_log)) {
      // The mark is searched anywhere in the line, after the stamp, and what follows it is exactly
      // what the program printed.
      const std::size_t at = line.find(received);
      if (at != std::string::npos) printed.push_back(line.substr(at + received.size()));
    }
    for (const std::string& line : Lines_a_front_end_refuses(printed))
      faults.push_back("the " + role + " program printed a line xboard refuses: " + line);
  }
  return faults;
}
