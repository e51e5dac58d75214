// The machine's move: the library step, the time allotment, the deepening of
// the search, resignation, the move itself and the draw claims after it.
// Table::Mashine_chod is the whole of it; the pieces below are kept apart so
// that each can be checked on its own.
#pragma once

#include <cstdint>

#include "position/table.h"

// What the allotment reads from the game's time control.
struct Clock_settings {
  int engine_time;      // centiseconds left on the engine's clock
  int all_moves_game;   // moves per control; 0 = the clock covers the rest of the game
  int make_moves_game;  // moves made in the running control
  double time_plus;     // seconds added per move, to the hundredth
  int st_mode;          // fixed time per move
  int st_time;          // centiseconds per move while st_mode is set
  // Milliseconds from the moment the clock began to run (the arrival of the
  // word that asks for the move) to the start of the search.
  uint32_t search_start_ms = 0;
};

struct Allotment {
  int64_t clock_ms;     // the engine's clock in milliseconds
  uint32_t time_limit;  // milliseconds the move may take
  int sudden_death;     // 1 when the clock covers the rest of the game
  uint32_t clock_part;  // the allotment before a fixed time per move replaces it
  // Milliseconds the first iteration may take: with the clock's allotment,
  // past it, up to half the clock; with a fixed time per move, that time.
  // Never less than FIRST_ITERATION_FLOOR_MS past the start of the search,
  // however little the clock holds or however late the search begins.
  uint32_t first_iteration_limit;
};

// Pure: the milliseconds one move may take, never negative whatever the front
// end sent. The clock's allotment never plans to leave less than a reserve on
// it (TIME_RESERVE_MIN_MS, or a tenth of the clock when that is more): the
// increment comes only after the move. A fixed time per move ends the reserve's
// floor early, but spends at least half of its time.
Allotment Time_allotment(const Clock_settings& clock);

// The library step of the machine's move: while the game is in the library,
// plays the library move on pos, prints its "move " line and counts it; returns
// 1 when it did. Returns 0 when the machine must search.
int Play_library_move(Table& pos);
