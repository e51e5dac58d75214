#include "platform/output.h"

#include <cstdio>

#include "platform/regular_file.h"

int log_on = 1;
int add_info_in_log = 0;
int new_log_after_start = 0;

namespace {

// The pieces of the line being printed, for the log. A line goes to the log in
// one write once it has gone out whole: a move line must not wait behind the
// file system, which on a loaded machine has taken a tenth of a second.
std::string pending_log;

// The log is opened, appended to and closed for every write, so that other
// programs can read it while the engine runs; a failed open loses the log copy
// only, and so does a log that is no regular file. What is pending goes first.
void Append_to_log(const std::string& text) {
  pending_log += text;
  FILE* log = Open_regular_file(LOG_FILE_NAME, REGULAR_APPEND);
  if (log != nullptr) {
    std::fwrite(pending_log.data(), 1, pending_log.size(), log);
    std::fclose(log);
  }
  pending_log.clear();
}

}  // namespace

void Print_piece(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (log_on) pending_log += text;
}

void Print_end_line() {
  std::fputc('\n', stdout);
  std::fflush(stdout);
  if (log_on) Append_to_log("\n");
}

void Print_and_log(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  if (log_on) Append_to_log(text + "\n");
}

void Log_only(const std::string& text) {
  if (log_on && add_info_in_log) Append_to_log(text + "\n");
}

void Prepare_log() {
  if (!log_on) return;
  FILE* log = Open_regular_file(LOG_FILE_NAME, new_log_after_start ? REGULAR_WRITE : REGULAR_APPEND);
  if (log != nullptr) std::fclose(log);
  Log_only("--------------------------");
}
