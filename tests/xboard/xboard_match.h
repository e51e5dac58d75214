// A match under the real xboard on a virtual X display, with the built engine as
// the first program, and what xboard's game file, debug log and output, and the
// engine processes themselves, tell of it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/xboard/xboard_clock.h"
#include "position/constants.h"
#include "tests/xboard/xboard_session.h"

// The reserve the engine keeps on its clock at a move: the larger of a floor
// and a share of the clock as the move begins.
struct Reserve_rule {
  int64_t floor_ms;
  int64_t clock_share;
};
// Half the reserve at a move that began with this clock: the least that must be
// left when the move arrives.
long Least_clock_left_ms(const Reserve_rule& reserve, long clock_at_start_ms);
// Whether a move left that least or less.
bool Below_half_the_reserve(const Reserve_rule& reserve, const Clock_at_move& clock);

struct Match_setup {
  std::string first_program = BELVANE_EXE;  // the built engine, or something that runs it
  int games = 1;                // xboard alternates the colours from game to game
  bool against_itself = false;  // the second program: the engine again, else fairymax
  // Files put into the first and the second program's directory.
  std::map<std::string, std::string> first_files;
  std::map<std::string, std::string> second_files;
  std::string start_fen;  // empty: the initial position
  int deadline_seconds = 170;
  // A game file: game n of the match goes on from the end of its game n, whose
  // moves xboard sends both programs as moves. Empty: no opening.
  std::string openings_pgn;
  int draw_after_moves = 50;              // xboard adjudicates a longer game a draw
  int pause_between_games_ms = 10000;     // xboard's own default
  // The clock, as xboard's -tc takes it: moves_per_control moves in that time,
  // or, with an increment (seconds, as xboard's -inc takes it), the whole game
  // with that much added after each move. 40 moves in 20 s is short enough for
  // the suite, yet long enough that a loaded machine running the sanitizer
  // build leaves the programs time at the end of a control (at 40 moves in 10 s
  // both engines lost games on time there).
  std::string base_time = "0:20";
  int moves_per_control = 40;
  std::string increment;  // empty: none
  // A fixed time per move as xboard's -st takes it (minutes, or "0:01" for a
  // second), in place of the clock above. Empty: none.
  std::string time_per_move;
  // The engine plans to end no move with less than its reserve on the clock;
  // at least half of it must be left when each move of it arrives.
  Reserve_rule reserve = {TIME_RESERVE_MIN_MS, TIME_RESERVE_CLOCK_SHARE};
};

struct Game_record {
  std::map<std::string, std::string> tags;
  std::string moves;   // the move text without comments and without the result
  std::string ending;  // the comment that gives the reason of the result
  int full_moves = 0;
};

struct Match_outcome {
  std::vector<Game_record> games;
  // For each program that is the engine, by role: its clock at each move.
  std::map<std::string, std::vector<Clock_at_move>> clocks;
  std::vector<std::string> faults;  // empty for a clean match
  std::string debug_log;            // xboard's whole debug log
  std::string debug_log_end;        // its last lines
  long milliseconds = 0;
};

Match_outcome Play_xboard_match(const Xboard_tools& tools, const Match_setup& setup);

// The games of a game file as xboard writes it.
std::vector<Game_record> Parse_game_file(const std::string& text);

// What the records show of the engine named: games without a result, losses on
// time, forfeits for an illegal move or a false claim. expected_games < 0: any number.
std::vector<std::string> Faults_in_games(const std::vector<Game_record>& games, int expected_games,
                                         const std::string& engine_name);

// A fault for each program whose clock at a move was not above half the
// reserve at that move, with its lowest; none when no move of it is in the log.
std::vector<std::string> Faults_in_clocks(const std::map<std::string, std::vector<Clock_at_move>>& clocks,
                                          const Reserve_rule& reserve);

// What xboard's debug log shows of fairymax as the program of a role, the
// engine being that of engine_role: first, that fairymax ended in a game, named
// with the game and the engine's moves in it; then any "computer" sent to it.
std::vector<std::string> Faults_of_fairymax(const std::string& debug_log, const std::string& role,
                                            const std::string& engine_role);

// For each game, the moves that xboard's debug log shows sent to the program of
// a role before its first "go" of that game.
std::vector<std::vector<std::string>> Moves_sent_before_go(const std::string& debug_log, const std::string& role);
