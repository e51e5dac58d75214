/*
 * Checks the engine's attack and check queries against a reference that works from mailbox
 * coordinates alone. Attacks_square decides by row and column arithmetic whether one man hits one
 * square. Brute_attacked scans the board with it, and Expect_matches_brute_force compares every
 * playing square, for both colours, with Table::Is_attacked. Fixed positions and seeded random
 * positions feed that comparison. The other tests pin down In_check, King_exposed and Is_exposed
 * on hand-built cases, including records whose king fields point off the board or at empty
 * squares.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "position/geometry.h"
#include "position/globals.h"
#include "tests/support/fen.h"
#include "tests/support/position_setup.h"

namespace {

class Attacks : public testing::Test {
 protected:
  // Init_position_tables fills the shared geometry and key tables that every query here reads, so
  // it runs before each test.
  void SetUp() override { Init_position_tables(); }
};

// Gives 0, a border square, for any text that is not a lowercase file followed by a rank.
int Sq(const char* name) { return Square_from_name(name); }

// A FEN that fails to load is only a non-fatal failure, and the partly loaded record is still
// returned so the caller carries on.
Table From_fen(const std::string& fen) {
  Table t;
  EXPECT_TRUE(Load_fen(t, fen)) << fen;
  return t;
}

// Attack by coordinates alone, without the engine's masks or scans.
bool Attacks_square(const Table& t, int from, int target) {
  const int code = t.Array[from];
  const bool white = code & WHITE_BIT;
  // Squares are mailbox numbers with ten per row, and rows shrink toward rank 8: e2 is 85, row 8
  // and column 5.
  const int fr = from / 10, fc = from % 10, tr = target / 10, tc = target % 10;
  const int dr = tr - fr, dc = tc - fc;
  const int adr = dr < 0 ? -dr : dr, adc = dc < 0 ? -dc : dc;
  // Stripping both colour bits leaves the bare kind, which is compared with each piece code cut to
  // its low twelve bits, so one test serves both colours.
  const int kind = code & ~(WHITE_BIT | BLACK_BIT);
  const bool pawn = kind == (WHITE_PAWN & 0xFFF) || kind == (BLACK_PAWN & 0xFFF);
  const bool knight = kind == (WHITE_KNIGHT & 0xFFF) || kind == (BLACK_KNIGHT & 0xFFF);
  const bool bishop = kind == (WHITE_BISHOP & 0xFFF) || kind == (BLACK_BISHOP & 0xFFF);
  const bool rook = kind == (WHITE_ROOK & 0xFFF) || kind == (BLACK_ROOK & 0xFFF);
  const bool queen = kind == (WHITE_QUEEN & 0xFFF) || kind == (BLACK_QUEEN & 0xFFF);
  const bool king = kind == (WHITE_KING & 0xFFF) || kind == (BLACK_KING & 0xFFF);
  if (from == target) return false;
  // White pawns hit toward lower rows and black pawns one row up. A white pawn on e2 (85) hits d3
  // (74) and f3 (76), since dr is -1 and |dc| is 1.
  if (pawn) return adc == 1 && dr == (white ? -1 : 1);
  if (knight) return (adr == 1 && adc == 2) || (adr == 2 && adc == 1);
  if (king) return adr <= 1 && adc <= 1;
  const bool straight = dr == 0 || dc == 0;
  const bool diagonal = adr == adc;
  // A slider needs a straight or diagonal line that fits its kind, and this is decided before any
  // square is read.
  if (!((straight && (rook || queen)) || (diagonal && (bishop || queen)))) return false;
  // These are unit steps toward the target. For a rook on a1 (91) aiming at e1 (95), sr is 0 and
  // sc is 1, so 92, 93 and 94 are read. The target itself is never read, so a square holding a man
  // of either colour still counts as attacked.
  const int sr = (dr > 0) - (dr < 0), sc = (dc > 0) - (dc < 0);
  for (int r = fr + sr, c = fc + sc; r != tr || c != tc; r += sr, c += sc)
    if (t.Array[10 * r + c] != EMPTY) return false;
  return true;
}

// Returns true at the first man of the asked colour that hits target. Border and empty squares are
// skipped before the colour test, which reads only WHITE_BIT.
bool Brute_attacked(const Table& t, int target, bool by_white) {
  for (int from = 0; from < BOARD_SQUARES; ++from) {
    const int code = t.Array[from];
    if (code == EMPTY || code == OFF_BOARD) continue;
    if (((code & WHITE_BIT) != 0) != by_white) continue;
    if (Attacks_square(t, from, target)) return true;
  }
  return false;
}

// Walks the 64 playing squares through square_of_bit. ASSERT_EQ leaves only this helper at the
// first mismatch, so callers that loop must check for a fatal failure themselves.
void Expect_matches_brute_force(const Table& t, const std::string& what) {
  for (int n = 0; n < 64; ++n) {
    const int sq = square_of_bit[n];
    for (int by_white = 0; by_white <= 1; ++by_white)
      ASSERT_EQ(t.Is_attacked(sq, by_white), Brute_attacked(t, sq, by_white) ? 1 : 0)
          << what << " square " << square_names[sq] << " by " << (by_white ? "White" : "Black");
  }
}

// The hand-picked positions include crowded lines of alternating colours, queens on both long
// diagonals, bare kings, and packed rows of pawns and knights.
TEST_F(Attacks, MatchesBruteForceOnChosenPositions) {
  const char* const fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "Q6q/1Q4q1/2Q2q2/3Qq3/3qQ3/2q2Q2/1q4Q1/q6Q w - - 0 1",
      "RrRrRrRr/rRrRrRrR/8/8/8/8/BbBbBbBb/bBbBbBbB w - - 0 1",
      "k7/8/8/3K4/8/8/8/8 w - - 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
      "K6k/PPPPPPPP/pppppppp/8/8/NNNNnnnn/8/8 b - - 0 1",
  };
  for (const char* fen : fens) {
    const Table t = From_fen(fen);
    Expect_matches_brute_force(t, fen);
  }
}

// Random placements, with and without kings, so that stale king squares of a
// record without a king are exercised as well.
TEST_F(Attacks, MatchesBruteForceOnRandomPositions) {
  // The fixed seed gives the same 400 boards on every run.
  std::mt19937 random(12345);
  const std::string men = "PNBRQpnbrq";
  Table t;
  for (int round = 0; round < 400; ++round) {
    std::string board(64, '.');
    // There are between 2 and 25 placements, and later ones may overwrite earlier ones.
    const int count = 2 + static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i) board[random() % 64] = men[random() % men.size()];
    // Rounds 0, 4, 8 and so on have no white king, and rounds 1, 5, 9 and so on have no black
    // king. The black king may also land on the white king's square and replace it.
    if (round % 4 != 0) board[random() % 64] = 'K';
    if (round % 4 != 1) board[random() % 64] = 'k';
    // Board index 8 * rank + file starts at a8. Runs of dots become digits, so "..P....." turns
    // into "2P5".
    std::string fen;
    for (int rank = 0; rank < 8; ++rank) {
      int gap = 0;
      for (int file = 0; file < 8; ++file) {
        const char c = board[8 * rank + file];
        if (c == '.') {
          ++gap;
          continue;
        }
        if (gap) fen += std::to_string(gap);
        gap = 0;
        fen += c;
      }
      if (gap) fen += std::to_string(gap);
      if (rank < 7) fen += '/';
    }
    // Pawns may land on the first or last rank here, and the load must still succeed.
    ASSERT_TRUE(Load_fen(t, fen + " w - - 0 1")) << fen;  // keeps the earlier king squares
    Expect_matches_brute_force(t, fen);
    // Stops at the first mismatch instead of repeating it through all 400 rounds.
    if (HasFatalFailure()) return;
  }
}

TEST_F(Attacks, InitialPosition) {
  Table t;
  t.Set_start_position();
  EXPECT_EQ(t.In_check(WHITE), 0);
  EXPECT_EQ(t.In_check(BLACK), 0);
  // A second argument of 1 asks about White attackers. e3 is hit by the d2 and f2 pawns, f3 also
  // by the g1 knight, e4 by nothing of White's, and e6 by Black's d7 and f7 pawns.
  EXPECT_EQ(t.Is_attacked(Sq("e3"), 1), 1);
  EXPECT_EQ(t.Is_attacked(Sq("f3"), 1), 1);
  EXPECT_EQ(t.Is_attacked(Sq("e4"), 1), 0);
  EXPECT_EQ(t.Is_attacked(Sq("e6"), 0), 1);
}

// Each attacker is checked on an open line and then with a man of either colour in between. The
// last two cases put the kings side by side, so each side is in check.
TEST_F(Attacks, CheckAlongLinesAndBlocks) {
  struct Case { const char* fen; int side; int check; };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/K3R3 w - - 0 1", BLACK, 1},
      {"4k3/8/8/4p3/8/8/8/K3R3 w - - 0 1", BLACK, 0},
      {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", BLACK, 0},
      {"4k3/8/8/1Q6/8/8/8/K7 w - - 0 1", BLACK, 1},
      {"4k3/3p4/8/1Q6/8/8/8/K7 w - - 0 1", BLACK, 0},
      {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", WHITE, 1},
      {"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", WHITE, 0},
      {"4k3/8/8/8/8/3n4/8/4K3 w - - 0 1", WHITE, 1},
      {"8/8/8/8/8/8/3k4/4K3 w - - 0 1", WHITE, 1},
      {"8/8/8/8/8/8/3k4/4K3 w - - 0 1", BLACK, 1},
  };
  for (const Case& c : cases) {
    const Table t = From_fen(c.fen);
    EXPECT_EQ(t.In_check(c.side), c.check) << c.fen;
  }
}

// In_check takes a side or a piece code. Here 0 and white piece codes ask about White, and 1 and
// black piece codes ask about Black.
TEST_F(Attacks, PieceOrSideArgument) {
  const Table white_in_check = From_fen("4k3/8/8/8/8/8/3p4/4K3 w - - 0 1");
  EXPECT_EQ(white_in_check.In_check(WHITE_KNIGHT), 1);
  EXPECT_EQ(white_in_check.In_check(WHITE_KING), 1);
  EXPECT_EQ(white_in_check.In_check(0), 1);
  EXPECT_EQ(white_in_check.In_check(BLACK_QUEEN), 0);
  EXPECT_EQ(white_in_check.In_check(BLACK_PAWN), 0);
  EXPECT_EQ(white_in_check.In_check(1), 0);
  const Table black_in_check = From_fen("4k3/8/8/8/8/8/8/K3R3 w - - 0 1");
  EXPECT_EQ(black_in_check.In_check(BLACK_QUEEN), 1);
  EXPECT_EQ(black_in_check.In_check(1), 1);
  EXPECT_EQ(black_in_check.In_check(WHITE_KNIGHT), 0);
}

// King_exposed answers as if the man on the named square had just left, and where a man still
// stands there the answer is 0. In the case with the king on e4, only the line through the vacated
// square counts: the queen on h1 already checks along the diagonal, yet the expected answer is 0.
TEST_F(Attacks, ExposedKing) {
  struct Case { const char* fen; int side; const char* vacated; int exposed; };
  const Case cases[] = {
      // The bishop has left e2 (it stands elsewhere), opening the e-file.
      {"4r2k/8/8/8/8/8/8/4K1B1 w - - 0 1", WHITE, "e2", 1},
      {"4r2k/8/8/4P3/8/8/8/4K1B1 w - - 0 1", WHITE, "e2", 0},
      {"4r2k/8/8/4p3/8/8/8/4K1B1 w - - 0 1", WHITE, "e2", 0},
      // The knight has left d2: a bishop or queen on a5 now attacks, a rook does not.
      {"7k/8/8/b7/8/8/8/4K3 w - - 0 1", WHITE, "d2", 1},
      {"7k/8/8/q7/8/8/8/4K3 w - - 0 1", WHITE, "d2", 1},
      {"7k/8/8/r7/8/8/8/4K3 w - - 0 1", WHITE, "d2", 0},
      // A square on no line through the king.
      {"7k/8/8/8/4K3/8/8/r6q w - - 0 1", WHITE, "b2", 0},
      // Along the rank, and toward the rank 1 side for a black king.
      {"7k/8/8/8/r2PK3/8/8/8 w - - 0 1", WHITE, "d4", 0},
      {"7k/8/8/8/r3K3/8/8/8 w - - 0 1", WHITE, "d4", 1},
      {"8/8/8/8/k7/8/8/3Q3K w - - 0 1", BLACK, "b3", 1},
      {"8/8/4k3/8/8/8/8/4R2K w - - 0 1", BLACK, "e4", 1},
      {"8/8/4k3/8/8/8/8/4r2K w - - 0 1", BLACK, "e4", 0},
      {"8/8/4k3/8/8/8/B7/7K w - - 0 1", BLACK, "c4", 1},
      {"8/8/4k3/8/2p5/8/B7/7K w - - 0 1", BLACK, "c4", 0},
  };
  for (const Case& c : cases) {
    const Table t = From_fen(c.fen);
    EXPECT_EQ(t.King_exposed(c.side, Sq(c.vacated)), c.exposed) << c.fen << " " << c.vacated;
    // Is_exposed takes the king square and a colour flag, 1 for Black, and must agree with
    // King_exposed.
    const int king = Means_black(c.side) ? t.xybK : t.xywK;
    EXPECT_EQ(t.Is_exposed(king, Means_black(c.side) ? 1 : 0, Sq(c.vacated)), c.exposed) << c.fen;
  }
}

TEST_F(Attacks, MissingKingIsNeverReadOutsideTheBoard) {
  Table t;  // king squares of a fresh record
  // The rook is placed by hand, with board, set and count set together, so the queries see a
  // consistent record that has no king at all.
  t.Array[Sq("e4")] = WHITE_ROOK;
  t.WRook = square_mask[Sq("e4")];
  t.Kol_figur = 1;
  EXPECT_EQ(t.In_check(WHITE), 0);
  EXPECT_EQ(t.In_check(BLACK), 0);
  EXPECT_EQ(t.King_exposed(WHITE, Sq("e2")), 0);
  EXPECT_EQ(t.King_exposed(BLACK, Sq("e2")), 0);

  // King fields far out of range, or pointing at a square that lost its king.
  for (int bad : {-1000, -1, 0, 5, 119, 120, 5000}) {
    // King fields that are negative, on the border or past the last square must give no check and
    // no exposure. Ordinary attacks are unaffected: the rook still reaches e8 up the open e-file.
    t.xywK = bad;
    t.xybK = bad;
    EXPECT_EQ(t.In_check(WHITE), 0) << bad;
    EXPECT_EQ(t.In_check(BLACK), 0) << bad;
    EXPECT_EQ(t.King_exposed(WHITE, Sq("e2")), 0) << bad;
    EXPECT_EQ(t.Is_exposed(bad, 0, Sq("e2")), 0) << bad;
    EXPECT_EQ(t.Is_attacked(Sq("e8"), 1), 1);
  }
  // A king field naming an empty square adds no king attacks. A king on d3 would hit d2 and e4,
  // and the rook alone reaches neither.
  t.xywK = Sq("d3");  // empty: no king may attack e4's neighbours from there
  EXPECT_EQ(t.Is_attacked(Sq("d2"), 1), 0);
  EXPECT_EQ(t.Is_attacked(Sq("e4"), 1), 0);

  // Border squares and squares out of range are never reported as attacked by either side.
  for (int sq : {-5, 0, 10, 20, 29, 99, 119, 200}) {
    EXPECT_EQ(t.Is_attacked(sq, 1), 0) << sq;
    EXPECT_EQ(t.Is_attacked(sq, 0), 0) << sq;
  }
}

}  // namespace
