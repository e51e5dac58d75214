// An engine driven end to end with library files in its directory, and the
// readings of its answers that the library tests share.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

// Settings that keep the start-up free of the settings message; with the
// diagnostics, the library's departure shows in the log.
extern const char* const PLAIN_INI;
extern const char* const DIAGNOSTIC_INI;

// What the engine printed for one of its moves: every line before the
// "move " line, and the move itself ("e2e4"; empty when none came).
struct Engine_reply {
  std::vector<std::string> before;
  std::string move;
};

// "1 e2e4  12 ": a candidate line as the library prints it.
std::string Candidate_line(int number, const std::string& move, int count);
// A thinking line: depth, score, time, nodes and the moves of the variation.
bool Is_thinking_line(const std::string& line);
bool Has_thinking_line(const std::vector<std::string>& lines);
// Lines that look like the library's candidate lines.
std::vector<std::string> Candidate_lines(const std::vector<std::string>& lines);
// The moves of a library line, four characters each.
std::vector<std::string> Moves_of(const std::string& line);
// How often the whole line stands in the text.
int Count_lines(const std::string& text, const std::string& line);

class Book_session : public testing::Test {
 protected:
  // Starts the engine with the files (and directories of the given names) and
  // reads its start-up lines.
  void Begin(const std::map<std::string, std::string>& files,
             const std::vector<std::string>& directories = {});
  // Starts the engine again in the same directory.
  void Restart();

  // Sends a command that makes the engine move and reads up to its "move " line.
  Engine_reply Move_after(const std::string& command);
  // Sends a command that does not search and returns what it printed: the
  // lines before the answer to a "protover" sent after it.
  std::vector<std::string> Lines_after(const std::string& command);
  // "new" and a depth limit that keeps searches short ("new" resets it).
  void New_game();
  // Quits and waits for a clean exit.
  void Quit();

  std::string Log() const { return engine_->Read_file("belvane.log"); }

  std::unique_ptr<Engine_process> engine_;
  std::vector<std::string> start_up_;
};
