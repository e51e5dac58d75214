#include "tests/xboard/xboard_match.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/engine_process.h"
#include "tests/support/front_end_words.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string ENGINE_NAME = "Belvane";
constexpr int POLL_MS = 100;
constexpr int DEBUG_LOG_END_LINES = 60;

bool Is_executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Along PATH, then in the games directory that PATH often lacks.
std::string Find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = std::string(path != nullptr ? path : "") + ":/usr/games:/usr/bin";
  std::stringstream in(dirs);
  std::string dir;
  while (std::getline(in, dir, ':')) {
    if (dir.empty()) continue;
    if (Is_executable(dir + "/" + name)) return dir + "/" + name;
  }
  return "";
}

std::string Read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Real_path(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string Link_target(const std::string& link) {
  char target[PATH_MAX];
  const ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// A child in a process group of its own, so that what it starts can be ended
// with it; its standard output and error go to out_path.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment,
            const std::string& dir, const std::string& out_path) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setpgid(0, 0);
  for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
  std::signal(SIGPIPE, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  const int null_in = open("/dev/null", O_RDONLY);
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (null_in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(126);
  dup2(null_in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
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

void End_group(pid_t pid) {
  kill(-pid, SIGKILL);
  Reaped(pid, 5000);
}

// Xvfb on a display it picks itself and reports through a pipe once it serves.
class Virtual_display {
 public:
  Virtual_display(const std::string& xvfb, const std::string& dir) {
    int fds[2];
    if (pipe(fds) != 0) return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    pid_ = Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                 {}, dir, dir + "/xvfb.out");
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
    if (digits.find('\n') != std::string::npos) display_ = ":" + digits.substr(0, digits.find('\n'));
  }
  ~Virtual_display() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!Reaped(pid_, 5000)) End_group(pid_);
  }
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
  Engine_watch(const std::string& program, std::map<std::string, std::string> role_of_directory)
      : program_(Real_path(program)), role_of_directory_(std::move(role_of_directory)) {}

  void Look(const std::string& debug_log_path, std::vector<std::string>* faults) {
    Find_new();
    for (auto& [pid, watched] : watched_) {
      if (watched.ended || !Has_ended(pid)) continue;
      watched.ended = true;
      const int ended = ++ended_[watched.role];
      // xboard writes each line of its debug log as it goes, and a line it sends
      // before sending it, so a "quit" the program had is there by now.
      if (Quits_sent(Read_text(debug_log_path), watched.role) >= ended) continue;
      faults->push_back("the " + watched.role + " program (" + ENGINE_NAME + ", pid " + std::to_string(pid) +
                        ") ended before xboard sent it \"quit\"");
    }
  }
  int Seen() const { return static_cast<int>(watched_.size()); }

 private:
  struct Watched {
    std::string role;
    bool ended = false;
  };

  static long Parent_of(const std::string& proc_dir) {
    const std::string stat = Read_text(proc_dir + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    long parent = 0;
    fields >> state >> parent;
    return parent;
  }

  static bool Has_ended(pid_t pid) {
    const std::string stat = Read_text("/proc/" + std::to_string(pid) + "/stat");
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
      if (end == entry->d_name || *end != '\0' || watched_.count(static_cast<pid_t>(pid)) != 0) continue;
      const std::string base = std::string("/proc/") + entry->d_name;
      if (Link_target(base + "/exe") != program_) continue;
      // A process the program itself started (the leak checker of a sanitizer
      // build starts one as it exits) is no program xboard runs.
      if (Link_target("/proc/" + std::to_string(Parent_of(base)) + "/exe") == program_) continue;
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

// The last lines of what went between xboard and its programs, and how games ended.
std::string Last_lines(const std::string& debug_log, int count) {
  std::vector<std::string> lines;
  const std::regex traffic(R"re(^\d+ [<>](first |second): |^GameEnds\()re");
  for (const std::string& line : Split_lines(debug_log))
    if (std::regex_search(line, traffic)) lines.push_back(line);
  std::string end;
  for (std::size_t i = lines.size() > static_cast<std::size_t>(count) ? lines.size() - count : 0; i < lines.size();
       ++i)
    end += lines[i] + "\n";
  return end;
}

std::string Tag(const Game_record& game, const std::string& name) {
  const auto it = game.tags.find(name);
  return it != game.tags.end() ? it->second : "";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

Xboard_tools Find_xboard_tools() {
  Xboard_tools tools{Find_program("xboard"), Find_program("Xvfb"), Find_program("fairymax"), {}};
  if (tools.xboard.empty()) tools.missing.push_back("xboard");
  if (tools.xvfb.empty()) tools.missing.push_back("Xvfb");
  if (tools.fairymax.empty()) tools.missing.push_back("fairymax");
  return tools;
}

std::vector<Game_record> Parse_game_file(const std::string& text) {
  std::vector<Game_record> games;
  const std::regex tag(R"re(^\[(\w+) "(.*)"\]\s*$)re");
  const std::regex result_token(R"((1-0|0-1|1/2-1/2|\*)\s*$)");
  const std::regex move_number(R"((\d+)\.)");
  Game_record* game = nullptr;
  std::string move_text;
  auto finish = [&]() {
    if (game == nullptr) return;
    std::string plain;
    int depth = 0;
    std::string comment, last_comment;
    for (char c : move_text) {
      if (c == '{') {
        ++depth;
        comment.clear();
      } else if (c == '}' && depth > 0) {
        if (--depth == 0) last_comment = comment;
      } else if (depth > 0) {
        comment += c;
      } else {
        plain += c;
      }
    }
    game->ending = last_comment;
    plain = std::regex_replace(plain, result_token, "");
    game->moves = std::regex_replace(std::regex_replace(plain, std::regex(R"(\s+)"), " "), std::regex("^ | $"), "");
    for (std::sregex_iterator it(game->moves.begin(), game->moves.end(), move_number), end; it != end; ++it)
      game->full_moves = std::max(game->full_moves, std::stoi((*it)[1]));
  };
  for (const std::string& line : Split_lines(text)) {
    std::smatch m;
    if (std::regex_match(line, m, tag)) {
      if (m[1] == "Event") {
        finish();
        games.emplace_back();
        game = &games.back();
        move_text.clear();
      }
      if (game != nullptr) game->tags[m[1]] = m[2];
    } else if (game != nullptr) {
      move_text += line + "\n";
    }
  }
  finish();
  return games;
}

std::vector<std::string> Faults_in_games(const std::vector<Game_record>& games, int expected_games,
                                         const std::string& engine_name) {
  std::vector<std::string> faults;
  if (expected_games >= 0 && static_cast<int>(games.size()) != expected_games)
    faults.push_back("the game file holds " + std::to_string(games.size()) + " games, not " +
                     std::to_string(expected_games));
  for (std::size_t i = 0; i < games.size(); ++i) {
    const Game_record& g = games[i];
    const std::string result = Tag(g, "Result");
    const std::string name = "game " + std::to_string(i + 1) + " (" + Tag(g, "White") + " - " + Tag(g, "Black") +
                             " " + result + " {" + g.ending + "})";
    if (result != "1-0" && result != "0-1" && result != "1/2-1/2") {
      faults.push_back(name + " has no result");
      continue;
    }
    if (result == "1/2-1/2") continue;
    const std::string loser = Tag(g, result == "1-0" ? "Black" : "White");
    if (loser.rfind(engine_name, 0) != 0) continue;
    if (Contains(g.ending, "wins on time")) faults.push_back(name + ": " + engine_name + " lost on time");
    if (Contains(g.ending, "Forfeit") || Contains(g.ending, "llegal"))
      faults.push_back(name + ": " + engine_name + " forfeited for an illegal move");
    if (Contains(g.ending, "False") && Contains(g.ending, "claim"))
      faults.push_back(name + ": " + engine_name + " forfeited for a false claim");
  }
  return faults;
}

int Quits_sent(const std::string& debug_log, const std::string& role) {
  // xboard writes what it sends as "<ms> >first : quit" or "<ms> >second: quit".
  const std::string sent = " >" + (role + "      ").substr(0, 6) + ": quit";
  int count = 0;
  for (const std::string& line : Split_lines(debug_log))
    if (line.size() >= sent.size() && line.compare(line.size() - sent.size(), sent.size(), sent) == 0) ++count;
  return count;
}

std::vector<std::string> Faults_in_log_and_output(const std::string& debug_log, const std::string& output,
                                                  const std::vector<std::string>& engine_roles) {
  std::vector<std::string> faults;
  for (const std::string& line : Split_lines(output)) {
    if (Contains(line, "Failed to start")) faults.push_back("xboard: " + line);
    if (Contains(line, "exited unexpectedly")) faults.push_back("xboard: " + line);
    if (Contains(line, "Sanitizer") || Contains(line, "runtime error:")) faults.push_back("engine: " + line);
    for (const std::string& role : engine_roles)
      if (Contains(line, "Illegal move") && Contains(line, "from " + role + " machine"))
        faults.push_back("xboard: " + line);
  }
  for (const std::string& role : engine_roles) {
    // xboard's own words for a program that no longer reads or writes.
    for (const std::string& line : Split_lines(debug_log))
      if (line.rfind("GameEnds(", 0) == 0 && (Contains(line, "Error writing to " + role + " chess program") ||
                                              Contains(line, "Error reading from " + role + " chess program")))
        faults.push_back("xboard: " + line);
    // What the program printed: "<ms> <first : text" or "<ms> <second: text".
    const std::string received = " <" + (role + "      ").substr(0, 6) + ": ";
    std::vector<std::string> printed;
    for (const std::string& line : Split_lines(debug_log)) {
      const std::size_t at = line.find(received);
      if (at != std::string::npos) printed.push_back(line.substr(at + received.size()));
    }
    for (const std::string& line : Lines_a_front_end_refuses(printed))
      faults.push_back("the " + role + " program printed a line xboard refuses: " + line);
  }
  return faults;
}

Match_outcome Play_xboard_match(const Xboard_tools& tools, const Match_setup& setup) {
  Match_outcome outcome;
  const auto started = Clock::now();
  const std::string dir = Make_temp_directory();
  if (dir.empty()) {
    outcome.faults.push_back("no temporary directory");
    return outcome;
  }
  const std::string first_dir = dir + "/first", second_dir = dir + "/second", home = dir + "/home";
  for (const std::string& d : {first_dir, second_dir, home}) mkdir(d.c_str(), 0755);
  for (const auto& [name, text] : setup.first_files) Write_text(first_dir + "/" + name, text);
  for (const auto& [name, text] : setup.second_files) Write_text(second_dir + "/" + name, text);

  const std::string debug_log = dir + "/xboard.debug", game_file = dir + "/games.pgn", output = dir + "/xboard.out";
  // Clocks short enough for the suite, yet long enough that a loaded machine
  // running the sanitizer build leaves the programs time at the end of a control
  // (at 40 moves in 10 s both engines lost games on time there); the move cap
  // bounds a game.
  std::vector<std::string> args = {tools.xboard,
                                   "-fcp", setup.first_program, "-fd", first_dir,
                                   "-scp", setup.against_itself ? std::string(BELVANE_EXE) : tools.fairymax,
                                   "-sd", second_dir,
                                   "-mg", std::to_string(setup.games), "-mps", "40", "-tc", "0:20",
                                   "-adjudicateDrawMoves", "50",
                                   "-testLegality", "true", "-testClaims", "true", "-autoCallFlag", "true",
                                   "-xexit", "-xponder", "-xanimate", "-saveSettingsOnExit", "false",
                                   "-debugMode", "true", "-nameOfDebugFile", debug_log,
                                   "-saveGameFile", game_file};
  if (!setup.start_fen.empty()) {
    Write_text(dir + "/start.fen", setup.start_fen + "\n");
    args.insert(args.end(), {"-lpf", dir + "/start.fen"});
  }

  {
    Virtual_display display(tools.xvfb, dir);
    if (display.Name().empty()) {
      outcome.faults.push_back("Xvfb did not start: " + Read_text(dir + "/xvfb.out"));
    } else {
      std::map<std::string, std::string> roles = {{Real_path(first_dir), "first"}};
      if (setup.against_itself) roles[Real_path(second_dir)] = "second";
      Engine_watch watch(BELVANE_EXE, roles);
      // A home of its own, so that no settings file of the user's plays a part.
      const pid_t xboard = Spawn(args, {"HOME=" + home, "DISPLAY=" + display.Name()}, dir, output);
      const auto deadline = started + std::chrono::seconds(setup.deadline_seconds);
      bool ended = false;
      while (!ended) {
        ended = Reaped(xboard, 0);
        watch.Look(debug_log, &outcome.faults);
        if (ended) break;
        // xboard then waits behind an error message that nobody closes.
        if (Contains(Read_text(output), "Failed to start")) {
          End_group(xboard);
          break;
        }
        if (Clock::now() >= deadline) {
          outcome.faults.push_back("xboard did not finish the match within " +
                                   std::to_string(setup.deadline_seconds) + " s");
          End_group(xboard);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
      }
      watch.Look(debug_log, &outcome.faults);
      if (watch.Seen() == 0) outcome.faults.push_back("no engine process was seen");
    }
  }

  const std::string log_text = Read_text(debug_log);
  outcome.games = Parse_game_file(Read_text(game_file));
  std::vector<std::string> roles = {"first"};
  if (setup.against_itself) roles.push_back("second");
  for (const std::string& f : Faults_in_log_and_output(log_text, Read_text(output), roles)) outcome.faults.push_back(f);
  for (const std::string& f : Faults_in_games(outcome.games, setup.games, ENGINE_NAME)) outcome.faults.push_back(f);
  outcome.debug_log_end = Last_lines(log_text, DEBUG_LOG_END_LINES);
  outcome.milliseconds = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count());
  Remove_directory(dir);
  return outcome;
}
