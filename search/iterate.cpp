#include "search/iterate.h"

#include <string>

#include "platform/clock.h"
#include "platform/output.h"
#include "position/print.h"
#include "search/search_constants.h"
#include "search/search_globals.h"
#include "search/stop.h"

namespace {

void Log_window(const Root_window& w) {
  Log_only(std::string(41, ' ') + ">>>>>>> RootAlpha = " + std::to_string(w.alpha) + " - " +
           " RootBeta = " + std::to_string(w.beta));
}

}  // namespace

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

void Print_thinking_line(int score, uint32_t ms_per_unit, const Move* only_move) {
  const uint32_t elapsed = Tick_count() - time_begin;
  Print_piece(std::to_string(iter_depth) + " " + std::to_string(score) + " " +
              std::to_string(elapsed / ms_per_unit) + " " + std::to_string(TotalNodes) + " ");
  if (only_move != nullptr) {
    Print_move(only_move->posFrom, only_move->posTo, only_move->posInfo);
  } else {
    const int end = length_vetka[0] < MAX_PLY ? length_vetka[0] : MAX_PLY;
    for (int k = 0; k < end; ++k) Print_move(vetka[0][k].posFrom, vetka[0][k].posTo, vetka[0][k].posInfo);
  }
  Print_end_line();
}

Deepening_result Deepen(Table& pos, Move_list* list, const Deepening_plan& plan) {
  Deepening_result result{};
  if (list->count >= 1) result.best = list->moves[1];
  Root_window window = plan.window;
  const auto print_line = [&](int score, const Move* only_move) {
    Print_thinking_line(score, plan.ms_per_unit, only_move);
    result.printed = true;
    result.expected_reply = vetka[0][1];
  };

  // 0. Until an iteration has finished, the first iteration's own limit holds.
  const uint32_t allotment = time_limit;
  time_limit = plan.first_iteration_limit;
  bool finished = false;

  iter_depth = 1;
  while (list->count >= 2 && iter_depth <= plan.max_depth) {
    // 1. A fresh start for the iteration: scores, ply, and the old line to follow first.
    for (int i = 1; i <= list->count; ++i) root_scores[i] = 0;
    ply = 0;
    follow_pv = 1;
    stop_search = 0;
    if (plan.log_windows) Log_window(window);

    // 2. One root search; a stopped one says nothing, so the list keeps the last order.
    result.score = pos.Root_search(pos, iter_depth, window.alpha, window.beta, list);
    result.root_searched = true;
    if (stop_search) {
      // 2a. A first iteration cut short by the clock has still searched some
      //     moves whole, and the best of them beats the first one generated.
      if (!finished && Allotment_used_up() && root_best_slot > 0) result.best = list->moves[root_best_slot];
      break;
    }
    // The root stops at a move that fails high before it has a line for it,
    // and the principal variation may still hold an earlier move's: the line
    // of a fail high names the move whose score it shows.
    const Move raised = root_best_slot > 0 ? list->moves[root_best_slot] : Move{};
    Sort_root_moves(list, root_scores);

    // 3. Outside an aspiration window the same depth is searched again, wider.
    if (plan.aspiration) {
      const int outcome = Aspiration_step(result.score, &window);
      if (outcome == ROOT_FAIL_HIGH) print_line(result.score, root_best_slot > 0 ? &raised : nullptr);
      if (outcome != ROOT_INSIDE) continue;
    }

    // 4. A finished iteration names the best move so far, and gives the clock its say.
    result.best = list->moves[1];
    finished = true;
    time_limit = allotment;
    print_line(result.score, nullptr);
    if (plan.may_resign && result.score < RESIGN_SCORE) {
      result.resigned = true;
      return result;
    }
    ++iter_depth;
  }
  time_limit = allotment;
  ply = 0;
  return result;
}
