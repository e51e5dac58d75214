// The real xboard on a virtual X display of its own, with the built engine among
// its programs: one run of it, and what its debug log and output tell of the
// programs.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

struct Xboard_tools {
  std::string xboard;
  std::string xvfb;
  std::string fairymax;
  std::vector<std::string> missing;  // names of the programs not found
};
Xboard_tools Find_xboard_tools();

// One run of xboard in a fresh directory of its own under the system temporary
// directory, removed afterwards however the run went. Names of files and
// directories here are relative to it. xboard writes its debug log there, and
// is kept from asking anything on exit or saving its settings.
struct Xboard_run {
  std::vector<std::string> directories;         // made first (the programs' own)
  std::map<std::string, std::string> files;     // name to contents
  // What follows the program's name, given the run's directory.
  std::function<std::vector<std::string>(const std::string& dir)> options;
  // The directory of each program that is the built engine, with its role
  // ("first", "second").
  std::map<std::string, std::string> engine_roles;
  std::vector<std::string> read_back;  // files that the result holds
  int deadline_seconds = 170;
  // Asked on every poll with the debug log so far. Once it holds, xboard is
  // told to quit as its Exit menu item does, and the engine must end with it.
  // Empty: xboard ends by itself, as after a match.
  std::function<bool(const std::string& debug_log)> done;
};

struct Xboard_run_result {
  std::vector<std::string> faults;  // empty for a clean run
  std::string debug_log;
  std::string output;  // standard output and error, the programs' standard error included
  std::map<std::string, std::string> files;  // what read_back named, as xboard left them
  long milliseconds = 0;
};

// Faults: xboard not done by the deadline, or not quitting when told; an engine
// process that ended before xboard sent it "quit", or outlived an xboard that
// was told to quit; and what Faults_in_log_and_output finds.
Xboard_run_result Run_xboard(const Xboard_tools& tools, const Xboard_run& run);

// What xboard's debug log and its output show of the programs whose role
// ("first", "second") is given.
std::vector<std::string> Faults_in_log_and_output(const std::string& debug_log, const std::string& output,
                                                  const std::vector<std::string>& engine_roles);

// How many times xboard's debug log shows the text sent to the program of a role.
int Times_sent(const std::string& debug_log, const std::string& role, const std::string& text);

// The lines of xboard's debug log. xboard logs a send with the text it writes,
// so an empty one (as -secondComputerString "" makes) has no line end of its
// own, and the next stamped line follows it on the same line: it is split off.
std::vector<std::string> Debug_log_lines(const std::string& debug_log);

// How the debug log marks a line a program of a role printed, after its time
// stamp: " <first : " or " <second: ".
std::string Received_mark(const std::string& role);

// xboard's words on a line of its debug log where a game ended because the
// program of a role no longer reads or writes ("Error writing to second chess
// program"), or "" where the line is no such end.
std::string Lost_program_words(const std::string& line, const std::string& role);

// One line of xboard's debug log that went between xboard and a program:
// "<ms> >first : text" (sent) or "<ms> <first : text" (received).
struct Traffic_line {
  long ms = 0;  // since xboard started
  bool sent = false;
  std::string role;
  std::string text;
};
std::vector<Traffic_line> Traffic(const std::string& debug_log);

// The last lines of what went between xboard and its programs, and how games ended.
std::string Last_lines(const std::string& debug_log, int count);

// The lines of the debug log from the first one stamped at from_ms or later to
// the last one stamped at to_ms or earlier, those between without a stamp
// included; at most count of them.
std::string Lines_between(const std::string& debug_log, long from_ms, long to_ms, int count);

