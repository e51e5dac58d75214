/*
 * Sets up the engine for search tests: Prepare_engine builds the tables once with the fixed key
 * seed, Reset_search_state clears the per-search globals before each root search, and Quiet_input
 * keeps the input poll silent meanwhile. Fen_of and Colour_mirror share one walker over rows 2 to
 * 9 of the 10-wide mailbox.
 */
#include "tests/support/search_env.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "driver/driver_globals.h"
#include "driver/startup.h"
#include "platform/clock.h"
#include "platform/output.h"
#include "position/history.h"
#include "search/ordering.h"
#include "search/search_globals.h"
#include "tests/support/fen.h"
#include "tests/support/key_seed.h"

void Prepare_engine() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  log_on = 0;
  ini_hash_mb = DEFAULT_HASH_MB;
  Build_start_up_tables();
  Set_up_hash_tables(ini_hash_mb, FIXED_KEY_SEED);
  Clear_ordering_tables();
  Clear_game_history();
}

Quiet_input::Quiet_input() {
  // The old standard input is kept so the destructor can put it back; the pipe's write end stays
  // open, so the read end holds no data yet never reports end of file.
  saved_fd_ = dup(0);
  if (pipe(pipe_fds_) != 0) ADD_FAILURE() << "no pipe";
  dup2(pipe_fds_[0], 0);
}

Quiet_input::~Quiet_input() {
  dup2(saved_fd_, 0);
  close(saved_fd_);
  close(pipe_fds_[0]);
  close(pipe_fds_[1]);
}

void Reset_search_state(int iteration_depth) {
  ply = 0;
  TotalNodes = 0;
  stop_search = 0;
  follow_pv = 0;
  null_in_progress = 0;
  iter_depth = iteration_depth;
  time_begin = Tick_count();
  // An allotment of 0xFFFFFFFF, so that in practice the clock does not stop the search.
  time_limit = 0xFFFFFFFFu;
  Clear_pv_table();
  Clear_ordering_tables();
}

Table Position(const std::string& fen) {
  Table pos;
  // EXPECT rather than ASSERT: a bad FEN fails the test but the table is still returned as
  // Load_fen left it.
  EXPECT_TRUE(Load_fen(pos, fen)) << fen;
  return pos;
}

namespace {

char Letter_of(int code) {
  switch (code) {
    case WHITE_PAWN: return 'P';
    case WHITE_KNIGHT: return 'N';
    case WHITE_BISHOP: return 'B';
    case WHITE_ROOK: return 'R';
    case WHITE_QUEEN: return 'Q';
    case WHITE_KING: return 'K';
    case BLACK_PAWN: return 'p';
    case BLACK_KNIGHT: return 'n';
    case BLACK_BISHOP: return 'b';
    case BLACK_ROOK: return 'r';
    case BLACK_QUEEN: return 'q';
    case BLACK_KING: return 'k';
    default: return 0;
  }
}

char Other_colour(char letter) {
  if (letter >= 'a' && letter <= 'z') return static_cast<char>(letter - 'a' + 'A');
  return static_cast<char>(letter - 'A' + 'a');
}

std::string Placement(const Table& pos, bool mirrored) {
  std::string out;
  for (int rank = 0; rank < 8; ++rank) {
    // Plain order reads row 2 first as the FEN's first rank; mirrored order starts at row 9,
    // turning the board top to bottom, and each letter's case is swapped.
    int row = mirrored ? 9 - rank : 2 + rank;
    int empty = 0;
    for (int file = 1; file <= 8; ++file) {
      char letter = Letter_of(pos.Array[10 * row + file]);
      if (letter == 0) {
        ++empty;
        continue;
      }
      if (empty > 0) out += static_cast<char>('0' + empty);
      empty = 0;
      out += mirrored ? Other_colour(letter) : letter;
    }
    if (empty > 0) out += static_cast<char>('0' + empty);
    if (rank < 7) out += '/';
  }
  return out;
}

}  // namespace

std::string Fen_of(const Table& pos) {
  return Placement(pos, false) + (pos.side_to_move == WHITE ? " w" : " b");
}

Table Colour_mirror(const Table& pos) {
  return Position(Placement(pos, true) + (pos.side_to_move == WHITE ? " b" : " w"));
}
