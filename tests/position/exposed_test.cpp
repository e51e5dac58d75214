// The one-line exposure test against a full check test, over every move that
// the generator yields in a set of positions.
#include <gtest/gtest.h>

#include <string>

#include "position/globals.h"
#include "tests/support/fen.h"
#include "tests/support/position_setup.h"

namespace {

TEST(ExposedAfterMoves, AgreesWithInCheckForEveryNonKingMove) {
  Init_position_tables();
  const char* const fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      // Pins along a file, a diagonal, a rank, and of a pawn that may take the pinner.
      "4k3/4r3/8/8/4N3/8/4K3/8 w - - 0 1",
      "4k3/8/8/b7/8/8/3Q4/4K3 w - - 0 1",
      "4k3/3n4/8/8/B7/8/8/4K3 b - - 0 1",
      "8/8/8/r2P1K2/8/8/8/7k w - - 0 1",
      "4k3/8/8/8/8/2b5/3P4/4K3 w - - 0 1",
      "3qk3/8/8/b7/8/2N1B3/1P1K4/r5r1 w - - 0 1",
  };
  int tested = 0, exposures = 0;
  for (const char* fen : fens) {
    Table t;
    ASSERT_TRUE(Load_fen(t, fen)) << fen;
    const int side = t.side_to_move;
    if (t.In_check(side)) continue;
    Move_list list;
    cur_move_list = &list;
    t.Gen_moves(side);
    for (int i = 1; i <= list.count; ++i) {
      const Move m = list.moves[i];
      const int mover = t.Array[m.posFrom];
      const bool king_move = mover == WHITE_KING || mover == BLACK_KING;
      const bool pawn = mover == WHITE_PAWN || mover == BLACK_PAWN;
      const bool en_passant = pawn && (m.posTo - m.posFrom) % 10 != 0 && t.Array[m.posTo] == EMPTY;
      if (king_move || en_passant) continue;
      Table after = t;
      Undo_record undo;
      after.Make_move_with_undo(m.posFrom, m.posTo, m.posInfo, &undo);
      const int king = side == WHITE ? after.xywK : after.xybK;
      const int exposed = reach_table[m.posFrom][king] ? after.King_exposed(side, m.posFrom) : 0;
      EXPECT_EQ(exposed, after.In_check(side))
          << fen << " " << square_names[m.posFrom] << square_names[m.posTo];
      ++tested;
      exposures += exposed;
    }
  }
  EXPECT_GT(tested, 150);
  EXPECT_GT(exposures, 10);  // the positions hold pins enough to matter
}

}  // namespace
