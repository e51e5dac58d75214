#include "driver/machine_move.h"

#include <string>
#include <vector>

#include "book/library.h"
#include "driver/driver_globals.h"
#include "driver/output.h"
#include "driver/user_moves.h"
#include "driver/word_input.h"
#include "platform/clock.h"
#include "position/globals.h"
#include "position/history.h"
#include "position/pieces.h"
#include "position/print.h"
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

void Log_allotment(const Allotment& a) {
  Log_time("Time for analyze: all_moves_game = " + std::to_string(all_moves_game));
  Log_time("Time for analyze: make_moves_game = " + std::to_string(make_moves_game));
  Log_time("Time for analyze:  time_plus = " + std::to_string(time_plus));
  Log_only("");
  Log_time("Time for analyze: Time=" + std::to_string(a.clock_ms));
  Log_time("Time for analyze: " + std::to_string(time_limit));
  Log_time("Time for analyze: not DWORD" + std::to_string(sudden_death_allotment));
}

void Set_time_limit() {
  const Allotment a = Time_allotment(
      {engine_time, all_moves_game, make_moves_game, time_plus, ST_MODE, st_time});
  time_limit = a.time_limit;
  if (a.sudden_death) sudden_death_allotment = Clamp_to_int(a.clock_part);
  if (ST_MODE) {
    Log_only("ST_MODE IN Table::Mashine_chod()");
    Log_only(std::to_string(time_limit));
  }
  Log_allotment(a);
}

void Log_window(const Root_window& w) {
  Log_only(std::string(41, ' ') + ">>>>>>> RootAlpha = " + std::to_string(w.alpha) + " - " +
           " RootBeta = " + std::to_string(w.beta));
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

// After the move: the side now to move is the other one.
Own_move_claims Claims_after_own_move(const Table& pos, int root_searched, int last_score,
                                      int insufficient_before) {
  Own_move_claims claims;
  const int other = 1 - pos.side_to_move;
  if (Is_threefold_repetition(other, pos.Array)) {
    claims.after_move_line.push_back("1/2-1/2 {Draw by repetition}");
  } else if (fifty_move_count >= FIFTY_MOVE_PLIES &&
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
  const int64_t plus = clock.time_plus > 0 ? static_cast<int64_t>(clock.time_plus) * 1000 : 0;
  a.clock_part = Clamp_allotment(a.clock_ms > base + plus ? base + plus : base);
  a.time_limit = clock.st_mode ? Clamp_allotment(static_cast<int64_t>(clock.st_time) * 10) : a.clock_part;
  return a;
}

int Aspiration_step(int score, Root_window* window) {
  if (score > window->alpha && score < window->beta) {
    window->alpha = score - ASPIRATION_HALF;
    window->beta = score + ASPIRATION_HALF;
    return ROOT_INSIDE;
  }
  const bool wide = static_cast<int64_t>(window->beta) - window->alpha > ASPIRATION_LIMIT;
  if (score >= window->beta) {
    if (wide) {
      window->beta = INFINITY_SCORE;
    } else {
      window->alpha = score - 1;
      window->beta = window->alpha + RESEARCH_WINDOW;
    }
    return ROOT_FAIL_HIGH;
  }
  if (wide) {
    window->alpha = -INFINITY_SCORE;
  } else {
    window->beta = score + 1;
    window->alpha = window->beta - RESEARCH_WINDOW;
  }
  return ROOT_FAIL_LOW;
}

void Sort_root_moves(Move_list* list, int* scores) {
  for (int pass = 1; pass < list->count; ++pass) {
    bool swapped = false;
    for (int j = 1; j <= list->count - pass; ++j) {
      if (scores[j] >= scores[j + 1]) continue;
      const Move move = list->moves[j];
      list->moves[j] = list->moves[j + 1];
      list->moves[j + 1] = move;
      const int score = scores[j];
      scores[j] = scores[j + 1];
      scores[j + 1] = score;
      swapped = true;
    }
    if (!swapped) break;
  }
}

int Next_moves_made(int made, int moves_per_control) {
  ++made;
  if (moves_per_control > 0 && made >= moves_per_control) made = 0;
  return made;
}

void Print_thinking_line(int score) {
  Print_piece(std::to_string(iter_depth) + " " + std::to_string(score) + " " +
              std::to_string(Elapsed_ms() / 10) + " " + std::to_string(TotalNodes) + " ");
  const int end = length_vetka[0] < MAX_PLY ? length_vetka[0] : MAX_PLY;
  for (int k = 0; k < end; ++k) Print_move(vetka[0][k].posFrom, vetka[0][k].posTo, vetka[0][k].posInfo);
  Print_end_line();
  hint_move = vetka[0][1];
  hint_ready = 1;
}

void Table::Mashine_chod() {
  if (Play_library_move(*this)) return;

  game_ply += 1;
  engine_side = side_to_move;
  TotalNodes = 0;
  ply = 0;
  Clear_pv_table();
  time_begin = Tick_count();
  Log_time("Time for analyze: time_begin = " + std::to_string(time_begin));
  Set_time_limit();

  Move_list list;
  cur_move_list = &list;
  Gen_legal_moves(side_to_move);
  Move best = list.count >= 1 ? list.moves[1] : Move{0, 0, 0};
  Clear_ordering_tables();

  Root_window window{-INFINITY_SCORE, INFINITY_SCORE};
  int root_searched = 0;
  int score = 0;
  iter_depth = 1;
  while (list.count >= 2 && iter_depth <= depth_limit) {
    for (int i = 1; i <= list.count; ++i) root_scores[i] = 0;
    ply = 0;
    follow_pv = 1;
    stop_search = 0;
    Log_window(window);
    score = Root_search(*this, iter_depth, window.alpha, window.beta, &list);
    root_searched = 1;
    if (stop_search) break;
    Sort_root_moves(&list, root_scores);
    const int outcome = Aspiration_step(score, &window);
    if (outcome == ROOT_FAIL_HIGH) Print_thinking_line(score);
    if (outcome != ROOT_INSIDE) continue;
    best = list.moves[1];
    Print_thinking_line(score);
    if (resign_on && score < RESIGN_SCORE) {
      Print_and_log("resign");
      return;
    }
    ++iter_depth;
  }
  ply = 0;

  const int moved = list.count >= 1;
  Own_move_claims claims;
  if (moved) {
    const int resets = Is_pawn(Array[best.posFrom]) || Array[best.posTo] != EMPTY;
    const int insufficient_before = Insufficient_material(*this);
    Make_move(best.posFrom, best.posTo, best.posInfo);
    Push_game_history(1 - side_to_move, Array);
    claims = Claims_after_own_move(*this, root_searched, score, insufficient_before);
    Print_claims(claims.before_move_line);
    fifty_move_count = resets ? 0 : fifty_move_count + 1;
  }
  make_moves_game = Next_moves_made(make_moves_game, all_moves_game);
  if (moved) {
    Print_piece("move ");
    Print_move(best.posFrom, best.posTo, best.posInfo);
    Print_end_line();
    Print_claims(claims.after_move_line);
  }
  const uint32_t used = Elapsed_ms();
  own_time_estimate = Clamp_to_int(static_cast<int64_t>(engine_time) * 10 - used);
  Log_time("Used time: " + std::to_string(used));
}
