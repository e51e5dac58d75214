#include "driver/machine_move.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "book/library.h"
#include "driver/driver_globals.h"
#include "driver/game_record.h"
#include "driver/word_input.h"
#include "platform/clock.h"
#include "platform/output.h"
#include "position/globals.h"
#include "position/print.h"
#include "search/iterate.h"
#include "search/ordering.h"
#include "search/search_globals.h"

namespace {

constexpr int64_t MAX_ALLOTMENT = 0xFFFFFFFFLL;

uint32_t Clamp_allotment(int64_t ms) {
  if (ms < 0) return 0;
  if (ms > MAX_ALLOTMENT) return static_cast<uint32_t>(MAX_ALLOTMENT);
  return static_cast<uint32_t>(ms);
}

uint32_t Elapsed_ms() { return Tick_count() - time_begin; }

void Log_time(const std::string& text) { Log_only(">>>>>>> " + text); }

void Log_allotment(const Allotment& a, int moves_made) {
  Log_time("Time for analyze: all_moves_game = " + std::to_string(all_moves_game));
  Log_time("Time for analyze: make_moves_game = " + std::to_string(moves_made));
  Log_time("Time for analyze:  time_plus = " + Hundredths_text(std::llround(time_plus * 100)));
  Log_only("");
  Log_time("Time for analyze: Time=" + std::to_string(a.clock_ms));
  Log_time("Time for analyze: " + std::to_string(time_limit));
  Log_time("Time for analyze: not DWORD" + std::to_string(sudden_death_allotment));
}

// Returns the first iteration's limit.
uint32_t Set_time_limit(int side) {
  const int moves_made = make_moves_game[side & 1];
  const Allotment a =
      Time_allotment({engine_time, all_moves_game, moves_made, time_plus, ST_MODE, st_time, Elapsed_ms()});
  time_limit = a.time_limit;
  if (a.sudden_death) sudden_death_allotment = Clamp_to_int(a.clock_part);
  if (ST_MODE) {
    Log_only("ST_MODE IN Table::Mashine_chod()");
    Log_only(std::to_string(time_limit));
  }
  Log_allotment(a, moves_made);
  return a.first_iteration_limit;
}

// The claims after the engine's own move; play goes on after any of them. A
// front end checks a claim against the position it knows, so one that held
// before the move goes out before the move line, and one that the move brings
// about (a third occurrence, a capture that leaves too little material) after
// it: sent earlier, the front end takes it for false and forfeits the engine.
struct Own_move_claims {
  std::vector<std::string> before_move_line;
  std::vector<std::string> after_move_line;
};

// After the move: the side now to move is the other one. The fifty-move rule is
// judged by the counter before the move.
Own_move_claims Claims_after_own_move(const Table& pos, int fifty_before, int root_searched, int last_score,
                                      int insufficient_before) {
  Own_move_claims claims;
  const int other = 1 - pos.side_to_move;
  if (Is_claimable_repetition(pos, other)) {
    claims.after_move_line.push_back("1/2-1/2 {Draw by repetition}");
  } else if (fifty_before >= FIFTY_MOVE_PLIES &&
             (!root_searched || (last_score != MATE_SCORE && last_score != -MATE_SCORE))) {
    claims.before_move_line.push_back("1/2-1/2 {Draw by the 50 moves rule}");
  }
  if (Insufficient_material(pos)) {
    (insufficient_before ? claims.before_move_line : claims.after_move_line)
        .push_back("1/2-1/2 {Draw by insufficient material}");
  }
  return claims;
}

void Print_claims(const std::vector<std::string>& claims) {
  for (const std::string& claim : claims) Print_and_log(claim);
}

}  // namespace

Allotment Time_allotment(const Clock_settings& clock) {
  Allotment a{};
  const int moves = clock.all_moves_game < 0 ? 0 : clock.all_moves_game;
  a.clock_ms = static_cast<int64_t>(clock.engine_time) * 10;
  int64_t base;
  if (moves != 0) {
    // A control lowered below the moves already made starts afresh rather than
    // leaving this the last move of the control.
    int made = clock.make_moves_game;
    if (made < 0 || made >= moves) made = 0;
    base = a.clock_ms / (static_cast<int64_t>(moves) + 1 - made);
  } else {
    base = a.clock_ms / SUDDEN_DEATH_MOVES;
    a.sudden_death = 1;
  }
  const int64_t plus = clock.time_plus > 0 ? std::llround(clock.time_plus * 100) * 10 : 0;
  int64_t planned = a.clock_ms > base + plus ? base + plus : base;
  // The increment arrives only once the move is made, so it cannot pay for the reserve.
  const int64_t reserve = std::max(TIME_RESERVE_MIN_MS, a.clock_ms / TIME_RESERVE_CLOCK_SHARE);
  planned = std::min(planned, a.clock_ms - reserve);
  a.clock_part = Clamp_allotment(planned);
  if (clock.st_mode) {
    const int64_t fixed_ms = static_cast<int64_t>(clock.st_time) * 10;
    a.time_limit = Clamp_allotment(std::max(fixed_ms - TIME_RESERVE_MIN_MS, fixed_ms / FIXED_TIME_LEAST_SHARE));
    a.first_iteration_limit = a.time_limit;
  } else {
    a.time_limit = a.clock_part;
    a.first_iteration_limit = Clamp_allotment(std::max(planned, a.clock_ms / FIRST_ITERATION_CLOCK_SHARE));
  }
  a.first_iteration_limit = std::max(
      a.first_iteration_limit, Clamp_allotment(static_cast<int64_t>(clock.search_start_ms) + FIRST_ITERATION_FLOOR_MS));
  return a;
}

// A library move counts the ply and joins the move string; it stays out of the
// repetition history and leaves the fifty-move counter alone.
constexpr Record_choice LIBRARY_MOVE = {/*count_fifty=*/false, /*append_move=*/true, /*count_ply=*/true,
                                        /*pass_turn=*/false, /*push_history=*/false};
// A searched move joins the history and counts for the fifty-move rule; its ply
// was counted when the search began, and the move string holds only the
// opponent's and the library's moves. The caller passes the turn, also after a
// resignation.
constexpr Record_choice SEARCHED_MOVE = {/*count_fifty=*/true, /*append_move=*/false, /*count_ply=*/false,
                                         /*pass_turn=*/false, /*push_history=*/true};

int Play_library_move(Table& pos) {
  Move move;
  if (!Next_library_move(pos, &move)) return 0;
  Print_piece("move ");
  Print_move(move.posFrom, move.posTo, move.posInfo);
  Print_end_line();
  Enter_game_move(pos, move, LIBRARY_MOVE);
  return 1;
}

void Table::Mashine_chod() {
  if (Play_library_move(*this)) return;

  game_ply += 1;
  engine_side = side_to_move;
  TotalNodes = 0;
  ply = 0;
  Clear_pv_table();
  // The front end's clock has run since it sent the word that asks for this
  // move; on a loaded machine the loop has been seen to come to it 90 ms later.
  time_begin = Last_command_arrival();
  Log_time("Time for analyze: time_begin = " + std::to_string(time_begin));
  const uint32_t first_iteration_limit = Set_time_limit(side_to_move);

  Move_list list;
  cur_move_list = &list;
  Gen_legal_moves(side_to_move);
  Clear_ordering_tables();

  const Deepening_plan plan = {depth_limit, true, {-INFINITY_SCORE, INFINITY_SCORE}, 10, true, resign_on != 0,
                               first_iteration_limit};
  const Deepening_result result = Deepen(*this, &list, plan);
  if (result.printed) {
    hint_move = result.expected_reply;
    hint_ready = 1;
  }
  if (result.resigned) {
    Print_and_log("resign");
    return;
  }

  const int moved = list.count >= 1;
  Own_move_claims claims;
  if (moved) {
    const int fifty_before = fifty_move_count;
    const int insufficient_before = Insufficient_material(*this);
    Enter_game_move(*this, result.best, SEARCHED_MOVE);
    claims = Claims_after_own_move(*this, fifty_before, result.root_searched, result.score, insufficient_before);
    Print_claims(claims.before_move_line);
  }
  if (moved) {
    Print_piece("move ");
    Print_move(result.best.posFrom, result.best.posTo, result.best.posInfo);
    Print_end_line();
    Print_claims(claims.after_move_line);
  }
  const uint32_t used = Elapsed_ms();
  own_time_estimate = Clamp_to_int(static_cast<int64_t>(engine_time) * 10 - used);
  Log_time("Used time: " + std::to_string(used));
}
