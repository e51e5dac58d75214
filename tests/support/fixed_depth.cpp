/*
 * Runs the engine's iterative deepening to a fixed depth from a FEN, resetting every shared table
 * first so that a position gives the same result whichever test ran before. Fixed_depth_cases
 * lists the positions, each with a name, a FEN, a depth, a move and two numbers.
 * Search_to_fixed_depth chains Prepare_fixed_depth_search, which resets the tables and loads the
 * position, with Deepen_to_fixed_depth, which searches it.
 */
#include "tests/support/fixed_depth.h"

#include "driver/driver_globals.h"
#include "platform/clock.h"
#include "position/globals.h"
#include "position/hash.h"
#include "position/history.h"
#include "position/pawn_hash.h"
#include "search/iterate.h"
#include "search/ordering.h"
#include "search/search_globals.h"
#include "tablebases/tb_probe.h"
#include "tests/support/fen.h"
#include "tests/support/perft_data.h"
#include "tests/support/search_env.h"

const std::vector<Fixed_depth_case>& Fixed_depth_cases() {
  // A function-local static, built on first use and shared by every caller.
  static const std::vector<Fixed_depth_case> cases = {
      {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 8, "e2e4", 6, 450296},
      {"sicilian", "r1bqkb1r/pp2pppp/2np1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq -", 7, "d4c6", 55, 448582},
      {"queens_gambit", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQ -", 7, "c1d2", 109, 321710},
      {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 6, "d5e6", 5, 442779},
      {"en_passant", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6", 7, "d1h5", 39, 288167},
      {"in_check_promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 7, "c4c5", -560, 232937},
      {"capture_promotion", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 7, "d7c8q", 587, 97439},
      {"mate_in_one", "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq -", 7, "f3f7", 599999, 13694},
      {"sacrifice", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -", 7, "g3g6", 599997, 85367},
      {"black_closed", "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - -", 7, "f6f5", 10, 231027},
      {"pawn_ending", "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -", 18, "a1b1", 129, 367999},
      {"underpromotions", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -", 8, "g2h1q", 1118, 317495},
      {"rook_ending", "1K1k4/1P6/8/8/8/8/r7/2R5 w - -", 9, "c1d1", 216, 385892},
  };
  return cases;
}

void Fresh_search_tables() {
  Prepare_engine();
  // A table of another size is rebuilt at the default size; both paths draw keys from
  // FIXED_KEY_SEED, so the keys match from test to test.
  if (hash_size_mb != DEFAULT_HASH_MB) {
    ini_hash_mb = DEFAULT_HASH_MB;
    Init_hash(ini_hash_mb, FIXED_KEY_SEED);
  } else {
    // An earlier test may have drawn keys from another seed.
    Draw_hash_keys(FIXED_KEY_SEED);
  }
  Init_pawn_hash(FIXED_KEY_SEED);
  Clear_hash();
  hash_age = 1;
  Clear_game_history();
  max_tb_men = 0;
  quiesce_hears_input = 1;
  Set_tick_source(nullptr);
}

bool Prepare_fixed_depth_search(const std::string& fen, Table* pos) {
  Fresh_search_tables();
  return Load_fen(*pos, fen);
}

Fixed_depth_result Deepen_to_fixed_depth(Table& pos, int depth) {
  TotalNodes = 0;
  ply = 0;
  Clear_pv_table();
  time_begin = Tick_count();
  // The largest unsigned value, so no time limit cuts the search short of the depth.
  time_limit = 0xFFFFFFFFu;

  Move_list list;
  // Set before generation so the legal moves land in list, which Deepen then searches.
  cur_move_list = &list;
  pos.Gen_legal_moves(pos.side_to_move);
  Clear_ordering_tables();

  // The machine's move deepens this way, without its clock and resignation.
  const Deepening_plan plan = {depth, true, {-INFINITY_SCORE, INFINITY_SCORE}, 10, false, false,
                                time_limit};
  const Deepening_result result = Deepen(pos, &list, plan);
  // Read before the reset; ply and stop_search are then cleared, so the next search starts clean
  // while this result still reports a stop.
  const int stopped = stop_search;
  ply = 0;
  stop_search = 0;
  return {Move_text(result.best), result.score, TotalNodes, stopped};
}

Fixed_depth_result Search_to_fixed_depth(const std::string& fen, int depth) {
  Table pos;
  // A FEN that fails to load gives an empty move and zeros.
  if (!Prepare_fixed_depth_search(fen, &pos)) return {"", 0, 0, 0};
  return Deepen_to_fixed_depth(pos, depth);
}
