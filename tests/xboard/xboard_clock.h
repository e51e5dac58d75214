// A program's clock as xboard kept it, read from xboard's debug log: before each
// move of a program xboard sends it "time" with its clock in centiseconds and
// starts that clock; it stops the clock when the "move" line arrives.
#pragma once

#include <string>
#include <vector>

struct Clock_at_move {
  int game = 0;         // of the match, from 1
  int move_number = 0;  // the program's moves in that game so far, this one included
  std::string move;
  long clock_at_start_ms = 0;  // as sent with "time"
  long used_ms = 0;            // from "time" sent to "move" read
  // Left when the move arrived, before the increment: whole centiseconds sent,
  // so up to 10 ms below xboard's own figure.
  long clock_left_ms = 0;
  // The depth of the last thinking line the program printed before the move; 0
  // when it printed none (no iteration finished).
  int depth = 0;
  // xboard's own times of the "time" line and of the move.
  long sent_at_ms = 0;
  long arrived_at_ms = 0;
};

// Each move of the program of a role ("first", "second") that followed a
// "time" sent to it, in the order of the log.
std::vector<Clock_at_move> Clocks_at_moves(const std::string& debug_log, const std::string& role);

// The move with the least clock left; nullptr for none.
const Clock_at_move* Lowest_clock(const std::vector<Clock_at_move>& clocks);

// "game 2, its move 31 (e7e5): 0.042 s left of 0.517 s" and the like.
std::string Clock_text(const Clock_at_move& clock);
// The same with the time used and the depth reached: "..., 0.475 s used, depth 7".
std::string Clock_detail(const Clock_at_move& clock);
