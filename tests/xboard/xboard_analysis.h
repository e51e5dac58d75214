// An analysis under the real xboard, started as a user starts one: xboard in its
// analysis mode from start-up, the built engine its first program, and xboard's
// settings as they come (periodic updates on: a "." about every two seconds).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/xboard/xboard_session.h"

struct Analysis_setup {
  std::string start_fen;  // empty: the initial position
  // A thinking line must come at least this long after "analyze"...
  int thinking_after_seconds = 10;
  // ...and is waited for until this long after it; then xboard is told to quit.
  int wait_seconds = 60;
  int deadline_seconds = 120;  // the whole session
};

// What xboard's debug log shows of the first analysis, the times in
// milliseconds after xboard sent "analyze".
struct Analysis_log {
  bool analyze_sent = false;
  std::vector<long> status_requests;  // the "." sent while the analysis ran
  std::vector<std::pair<long, std::string>> thinking;
  // The first line other than a thinking line that ends an analysis ("move",
  // "resign", a result), printed before xboard sent anything but "."; -1: none.
  long ended_at = -1;
  std::string ending;
  // When xboard first sent another word than "." (leaving the analysis); -1: never.
  long left_at = -1;
};
Analysis_log Read_analysis_log(const std::string& debug_log);

// The analysis must go on through xboard's status requests: no end of its own,
// and a thinking line thinking_after_seconds or more after "analyze".
std::vector<std::string> Faults_in_analysis(const Analysis_log& log, int thinking_after_seconds);

struct Analysis_outcome {
  Analysis_log log;
  std::vector<std::string> faults;  // empty for a clean session
  std::string debug_log_end;        // the last lines of xboard's debug log
  long milliseconds = 0;
};

Analysis_outcome Analyse_under_xboard(const Xboard_tools& tools, const Analysis_setup& setup);
