// The engine's one output path: standard output, mirrored into belvane.log
// while logging is on. Lines may be written in pieces; the line end flushes.
#pragma once

#include <string>

constexpr const char* LOG_FILE_NAME = "belvane.log";

// The log switches, set from the settings at start-up and fixed for the run.
extern int log_on;               // mirror every printed line into the log
extern int add_info_in_log;      // write the diagnostic log-only lines too
extern int new_log_after_start;  // empty the log when it is prepared

// One piece of a line, without a line end.
void Print_piece(const std::string& text);
// The line end: a newline to both streams and a flush of standard output.
void Print_end_line();
// A whole line.
void Print_and_log(const std::string& text);
// A diagnostic line for the log alone, written only while both log switches are on.
void Log_only(const std::string& text);
// Start-up: empty or create the log as the settings ask.
void Prepare_log();
