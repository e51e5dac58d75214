// Iterative deepening at the root, for the machine's move and the EPD test: one
// root search per iteration, the root list re-sorted by score after each, and a
// thinking line per finished iteration and per fail high, until the depth limit,
// a stop by time or input, or a score low enough to resign.
#pragma once

#include <cstdint>

#include "position/table.h"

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

// The thinking line of the running iteration: depth, score, the time since
// time_begin in units of ms_per_unit milliseconds, nodes, principal variation;
// or, in its place, the one move given.
void Print_thinking_line(int score, uint32_t ms_per_unit, const Move* only_move = nullptr);

struct Deepening_plan {
  int max_depth;
  // The machine's move narrows its window around each finished iteration and
  // widens it after a fail; without aspiration every depth keeps the first
  // window and counts as finished.
  bool aspiration;
  Root_window window;
  uint32_t ms_per_unit;  // of the thinking line's time
  bool log_windows;      // a log-only line with each root window
  bool may_resign;       // a finished iteration below RESIGN_SCORE ends the deepening
  // The time limit until an iteration has finished, in place of the allotment:
  // more than it where an allotment of nothing must still give a searched move,
  // the allotment itself otherwise.
  uint32_t first_iteration_limit;
};

struct Deepening_result {
  // Slot 1 after the last finished iteration; before any, the best move of a
  // first iteration that the clock cut short, else slot 1 as given.
  Move best;
  int score;            // of the last root search
  bool root_searched;
  bool resigned;
  bool printed;         // at least one thinking line
  Move expected_reply;  // the principal variation's second move at the last thinking line
};

// Deepens from iter_depth 1 over the list, which needs at least two moves for
// any search. The caller has set the clock, the node count and the tables.
Deepening_result Deepen(Table& pos, Move_list* list, const Deepening_plan& plan);
