// When a running search stops: input waiting from the front end, or the time
// allotment used up. Either sets stop_search, and every node then unwinds at once.
//
// Each kind of node tests at its own cadence; both tests are memory reads (the
// clock is the coarse one, and the poll reads what the input reader keeps),
// and a stop is seen within a few hundred microseconds:
//   root move        the clock, before every root move;
//   search node      the input poll at every node; the clock at the nodes whose
//                    count is not a multiple of 2048;
//   quiescence node  the clock at the nodes whose count is not a multiple of
//                    2048; the input poll at the others, and only while the
//                    quiescence search hears input (the evaluation test runs
//                    it deaf).
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/input_poll.h"
#include "search/search_constants.h"
#include "search/search_globals.h"

// 1 when the time allotment of the running search is used up.
inline int Allotment_used_up() { return static_cast<uint32_t>(Tick_count() - time_begin) >= time_limit; }

enum Stop_point { STOP_AT_ROOT_MOVE, STOP_AT_SEARCH_NODE, STOP_AT_QUIESCE_NODE };

inline bool Stop_now() {
  stop_search = 1;
  return true;
}

// 1 when the search must stop here (stop_search is then set).
inline bool Search_must_stop(Stop_point point) {
  const bool clock_node = (TotalNodes & CLOCK_SKIP_MASK) != 0;
  switch (point) {
    case STOP_AT_ROOT_MOVE:
      return Allotment_used_up() && Stop_now();
    case STOP_AT_SEARCH_NODE:
      if (stop_search != 1 && Input_available()) stop_search = 1;
      if (stop_search == 1) return true;
      return clock_node && Allotment_used_up() && Stop_now();
    case STOP_AT_QUIESCE_NODE:
      if (clock_node && Allotment_used_up()) return Stop_now();
      if (!quiesce_hears_input) return false;
      if (stop_search == 1) return true;
      return !clock_node && Input_available() && Stop_now();
  }
  return false;
}
