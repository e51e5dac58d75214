// The thresholds of the searches and of move ordering, named in one place.
#pragma once

#include <cstdint>

// Repetitions of game positions are looked for this close to the root only.
constexpr int REPETITION_PLIES = 2;

// The hash move orders a node whose entry was searched at most this much shallower.
constexpr int HASH_MOVE_DRAFT_GAP = 3;
constexpr int MAX_DRAFT = 127;  // the entry's draft is a signed byte

// Static cut-off: near the leaves, once the iterations are deep enough.
constexpr int STATIC_CUTOFF_MIN_ITERATION = 3;
constexpr int STATIC_CUTOFF_MAX_DEPTH = 2;
constexpr int STATIC_CUTOFF_MARGIN = 50;

// Null move: from this iteration on, for a side with enough pieces to avoid zugzwang.
constexpr int NULL_MOVE_MIN_ITERATION = 4;
constexpr int NULL_MOVE_MIN_PIECES = 2;
constexpr int NULL_MOVE_MARGIN = 110;
// The reduction grows with the iteration depth: 3 up to iteration 7, 4 up to 9, then 5.
constexpr int NULL_MOVE_SHALLOW_ITERATION = 7;
constexpr int NULL_MOVE_MIDDLE_ITERATION = 9;
constexpr int Null_move_reduction(int depth_of_iteration) {
  return depth_of_iteration <= NULL_MOVE_SHALLOW_ITERATION  ? 3
         : depth_of_iteration <= NULL_MOVE_MIDDLE_ITERATION ? 4
                                                            : 5;
}

// A root move that raises alpha weighs this many times its depth in the ordering tables.
constexpr int ROOT_ORDER_WEIGHT = 3;

// Ordering keys: the lowest key is searched first.
constexpr int ORDER_KEY_BASE = 1000000;
constexpr int HASH_MOVE_KEY = -10000000;
constexpr int PV_MOVE_KEY = -100000;

// An allotment the clock never reaches: about seven weeks.
constexpr uint32_t NO_TIME_LIMIT = 0xFFFFFFFFu;

// The clock is read at the nodes whose count has any of these bits set: all
// but one node in 2048.
constexpr uint32_t CLOCK_SKIP_MASK = 0x7FF;
