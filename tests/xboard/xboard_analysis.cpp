/*
 * Runs the built engine under xboard in Analysis mode and judges from xboard's debug log whether
 * the analysis kept going through xboard's periodic "." status requests. Read_analysis_log walks
 * the first program's traffic from "analyze" on, timing the status requests, thinking lines, any
 * line that ends an analysis, and the first other word xboard sends. Faults_in_analysis turns that
 * log into fault texts. Analyse_under_xboard drives the session, rereads the log in its done
 * callback until the outcome is settled or the wait runs out, then adds these faults to the
 * session's own.
 */
#include "tests/xboard/xboard_analysis.h"

#include <chrono>
#include <cstdio>
#include <regex>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int DEBUG_LOG_END_LINES = 40;

std::string Seconds(long ms) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f s", static_cast<double>(ms) / 1000.0);
  return text;
}

// A line ends an analysis when it starts with "move ", "resign" or a result; rfind at position 0
// tests only the prefix.
bool Ends_an_analysis(const std::string& line) {
  for (const char* start : {"move ", "resign", "1-0", "0-1", "1/2-1/2"})
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

}  // namespace

Analysis_log Read_analysis_log(const std::string& debug_log) {
  Analysis_log log;
  // Depth, score, time, nodes, then the line of play.
  const std::regex thinking_line(R"(^\s*\d+\s+-?\d+\s+\d+\s+\d+(\s.*)?$)");
  long analyze_ms = 0;
  for (const Traffic_line& line : Traffic(debug_log)) {
    if (line.role != "first") continue;
    // Lines before "analyze" are skipped, and its time becomes the zero for every later time.
    if (!log.analyze_sent) {
      if (line.sent && line.text == "analyze") {
        log.analyze_sent = true;
        analyze_ms = line.ms;
      }
      continue;
    }
    const long at = line.ms - analyze_ms;
    if (line.sent) {
      if (line.text == ".") {
        // Once left_at is set, later sends, thinking lines and endings are all ignored.
        if (log.left_at < 0) log.status_requests.push_back(at);
      } else if (log.left_at < 0) {
        log.left_at = at;
      }
    } else if (std::regex_match(line.text, thinking_line)) {
      if (log.left_at < 0) log.thinking.emplace_back(at, line.text);
    } else if (log.left_at < 0 && log.ended_at < 0 && Ends_an_analysis(line.text)) {
      log.ended_at = at;
      log.ending = line.text;
    }
  }
  return log;
}

std::vector<std::string> Faults_in_analysis(const Analysis_log& log, int thinking_after_seconds) {
  if (!log.analyze_sent) return {"xboard sent the engine no \"analyze\""};
  std::vector<std::string> faults;
  const long after_ms = thinking_after_seconds * 1000L;
  long first_request = -1;
  // The earliest request at or before after_ms; with 10 s, a "." at 2000 ms counts but one first
  // seen at 12000 ms does not.
  for (long at : log.status_requests)
    if (at <= after_ms && first_request < 0) first_request = at;
  if (first_request < 0)
    faults.push_back("xboard sent no \".\" (status request) in the first " + std::to_string(thinking_after_seconds) +
                     " s of the analysis, so the session does not show an analysis going on through them");
  if (log.ended_at >= 0) {
    std::string cause;
    // The last request at or before the end is named; with "." at 2000 and 4000 ms and an end at
    // 4100 ms, the text names 4.0 s.
    for (long at : log.status_requests)
      if (at <= log.ended_at) cause = ", after xboard's periodic status request \".\" at " + Seconds(at);
    faults.push_back("the analysis ended " + Seconds(log.ended_at) + " after \"analyze\"" + cause +
                     ", before xboard sent anything but \".\": the engine printed \"" + log.ending + "\"");
  }
  long last_thinking = -1;
  for (const auto& [at, text] : log.thinking) last_thinking = at;
  // Only the last thinking line's time counts; with none, -1 stays below any after_ms.
  if (last_thinking < after_ms)
    faults.push_back("no thinking line came " + std::to_string(thinking_after_seconds) +
                     " s or more after \"analyze\" (" +
                     (last_thinking < 0 ? std::string("none came at all") : "the last came at " + Seconds(last_thinking)) +
                     ")");
  return faults;
}

Analysis_outcome Analyse_under_xboard(const Xboard_tools& tools, const Analysis_setup& setup) {
  Xboard_run run;
  run.directories = {"first"};
  if (!setup.start_fen.empty()) run.files["start.fen"] = setup.start_fen + "\n";
  run.options = [&](const std::string& dir) {
    // No option touches the periodic updates, the analysis or the clocks.
    std::vector<std::string> options = {"-fcp", BELVANE_EXE, "-fd", dir + "/first", "-mode", "Analysis"};
    if (!setup.start_fen.empty()) options.insert(options.end(), {"-lpf", dir + "/start.fen"});
    return options;
  };
  run.engine_roles = {{"first", "first"}};
  run.deadline_seconds = setup.deadline_seconds;
  const long after_ms = setup.thinking_after_seconds * 1000L;
  // Kept across calls of done, so wait_seconds runs from the first log that shows "analyze", not
  // from start-up.
  bool analysing = false;
  Clock::time_point waited_from;
  run.done = [&](const std::string& log_text) {
    const Analysis_log log = Read_analysis_log(log_text);
    if (!log.analyze_sent) return false;
    if (!analysing) {
      analysing = true;
      waited_from = Clock::now();
    }
    // Stops once the analysis ended or was left, a late enough thinking line came, or the wait ran
    // out.
    return log.ended_at >= 0 || log.left_at >= 0 || (!log.thinking.empty() && log.thinking.back().first >= after_ms) ||
           Clock::now() - waited_from >= std::chrono::seconds(setup.wait_seconds);
  };

  const Xboard_run_result result = Run_xboard(tools, run);
  Analysis_outcome outcome;
  outcome.faults = result.faults;
  // Read again from the final debug log, since done saw only the text written so far.
  outcome.log = Read_analysis_log(result.debug_log);
  for (const std::string& f : Faults_in_analysis(outcome.log, setup.thinking_after_seconds))
    outcome.faults.push_back(f);
  outcome.debug_log_end = Last_lines(result.debug_log, DEBUG_LOG_END_LINES);
  outcome.milliseconds = result.milliseconds;
  return outcome;
}
