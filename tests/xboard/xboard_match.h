// A match under the real xboard on a virtual X display, with the built engine as
// the first program, and what xboard's game file, debug log and output, and the
// engine processes themselves, tell of it.
#pragma once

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

struct Match_setup {
  std::string first_program = BELVANE_EXE;  // the built engine, or something that runs it
  int games = 1;                // xboard alternates the colours from game to game
  bool against_itself = false;  // the second program: the engine again, else fairymax
  // Files put into the first and the second program's directory.
  std::map<std::string, std::string> first_files;
  std::map<std::string, std::string> second_files;
  std::string start_fen;  // empty: the initial position
  int deadline_seconds = 170;
};

struct Game_record {
  std::map<std::string, std::string> tags;
  std::string moves;   // the move text without comments and without the result
  std::string ending;  // the comment that gives the reason of the result
  int full_moves = 0;
};

struct Match_outcome {
  std::vector<Game_record> games;
  std::vector<std::string> faults;  // empty for a clean match
  std::string debug_log_end;        // the last lines of xboard's debug log
  long milliseconds = 0;
};

Match_outcome Play_xboard_match(const Xboard_tools& tools, const Match_setup& setup);

// The games of a game file as xboard writes it.
std::vector<Game_record> Parse_game_file(const std::string& text);

// What the records show of the engine named: games without a result, losses on
// time, forfeits for an illegal move or a false claim. expected_games < 0: any number.
std::vector<std::string> Faults_in_games(const std::vector<Game_record>& games, int expected_games,
                                         const std::string& engine_name);

// What xboard's debug log and its output (which holds the programs' standard
// error too) show of the programs whose role ("first", "second") is given.
std::vector<std::string> Faults_in_log_and_output(const std::string& debug_log, const std::string& output,
                                                  const std::vector<std::string>& engine_roles);

// How many times xboard's debug log shows "quit" sent to the program of a role.
int Quits_sent(const std::string& debug_log, const std::string& role);
