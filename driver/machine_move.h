// The machine's move: the library step, the time allotment, iterative
// deepening inside an aspiration window, thinking lines, resignation, the move
// itself and the draw claims after it. Table::Mashine_chod is the whole of it;
// the pieces below are kept apart so that each can be checked on its own.
#pragma once

#include <cstdint>

#include "position/table.h"

// What the allotment reads from the game's time control.
struct Clock_settings {
  int engine_time;      // centiseconds left on the engine's clock
  int all_moves_game;   // moves per control; 0 = the clock covers the rest of the game
  int make_moves_game;  // moves made in the running control
  int time_plus;        // seconds added per move
  int st_mode;          // fixed time per move
  int st_time;          // centiseconds per move while st_mode is set
};

struct Allotment {
  int64_t clock_ms;     // the engine's clock in milliseconds
  uint32_t time_limit;  // milliseconds the move may take
  int sudden_death;     // 1 when the clock covers the rest of the game
  uint32_t clock_part;  // the allotment before a fixed time per move replaces it
};

// Pure: the milliseconds one move may take. Never negative and never the whole
// clock while moves of the control remain, whatever the front end sent.
Allotment Time_allotment(const Clock_settings& clock);

// How an iteration's score stood against its window.
constexpr int ROOT_INSIDE = 0;
constexpr int ROOT_FAIL_HIGH = 1;
constexpr int ROOT_FAIL_LOW = 2;

struct Root_window {
  int alpha;
  int beta;
};

// Pure: classifies the score and moves the window for the next root search,
// a re-search at the same depth after a fail, the next depth otherwise.
int Aspiration_step(int score, Root_window* window);

// Stable sort of slots 1..count by score, highest first; moves and scores move together.
void Sort_root_moves(Move_list* list, int* scores);

// make_moves_game after one more machine move, wrapped at the end of a control.
int Next_moves_made(int made, int moves_per_control);

// The thinking line of the running iteration; sets the search hint from it.
void Print_thinking_line(int score);
