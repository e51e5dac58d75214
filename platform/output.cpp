#include "platform/output.h"

#include <cstdio>

#include "platform/regular_file.h"

int log_on = 1;
int add_info_in_log = 0;
int new_log_after_start = 0;

namespace {

// The log is opened, appended to and closed for every write, so that other
// programs can read it while the engine runs; a failed open loses the log copy
// only, and so does a log that is no regular file.
void Append_to_log(const std::string& text) {
  FILE* log = Open_regular_file(LOG_FILE_NAME, REGULAR_APPEND);
  if (log == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), log);
  std::fclose(log);
}

}  // namespace

void Print_piece(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (log_on) Append_to_log(text);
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
