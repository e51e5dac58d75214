/*
 * Solves king and one white man (queen, rook or pawn) against the bare black king by retrograde
 * iteration over every combination of both kings, the man and the side to move. The constructor
 * first marks each state legal, then Solve rescans all states again and again. A Black-to-move
 * state takes 0 when mated, or the largest White distance among its replies when none draws. A
 * White-to-move state takes one more than the smallest Black distance it can reach. A pawn solver
 * reads the queen and rook solvers at promotion, so those must already be built; the public
 * readers only look at the finished tables.
 */
#include "tests/support/tb_solver.h"

#include <cstdlib>

namespace {

// File in the low three bits, rank above them: 28 is file 4, rank 3.
int File_of(int s) { return s & 7; }
int Rank_of(int s) { return s >> 3; }
// Different squares at most one file and one rank apart: 0 and 9 touch, 0 and 16 do not.
bool Adjacent(int a, int b) {
  return a != b && std::abs(File_of(a) - File_of(b)) <= 1 && std::abs(Rank_of(a) - Rank_of(b)) <= 1;
}

// Serves as the king's moves and, slid along, as the queen's eight directions.
const int king_steps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Squares a slider on `from` reaches in one direction, stopping before `blocker_a`/`blocker_b`
// (kings) and including them as attacked.
template <typename Visit>
void Slide(int from, int df, int dr, int blocker_a, int blocker_b, Visit visit) {
  // Starts one step out, so `from` is never visited. Each square is reported before the blocker
  // test, so a king's square counts as reached and ends the ray.
  int f = File_of(from) + df, r = Rank_of(from) + dr;
  while (f >= 0 && f < 8 && r >= 0 && r < 8) {
    int s = r * 8 + f;
    visit(s);
    if (s == blocker_a || s == blocker_b) return;
    f += df;
    r += dr;
  }
}

// The rook gets its four straight directions and every other man all eight. The pawn paths never
// call it.
int Directions(Solver_man man, const int (**dirs)[2]) {
  static const int rook_dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  *dirs = man == Solver_man::rook ? rook_dirs : king_steps;
  return man == Solver_man::rook ? 4 : 8;
}

}  // namespace

// Both tables hold 64 * 64 * 64 * 2 = 524288 entries indexed by State, and Solve fills them before
// the constructor returns.
Tb_solver::Tb_solver(Solver_man man, const Tb_solver* queen, const Tb_solver* rook)
    : man_(man), queen_(queen), rook_(rook), distance_(64 * 64 * 64 * 2, DRAW), legal_(64 * 64 * 64 * 2, 0) {
  Solve();
}

bool Tb_solver::Attacked_by_white(int square, const Solver_position& p) const {
  if (Adjacent(square, p.white_king)) return true;
  if (man_ == Solver_man::pawn) {
    // A pawn attacks only the two diagonal squares one rank ahead: from 28 (e4) it attacks 35 and
    // 37 (d5, f5).
    if (Rank_of(p.man) + 1 != Rank_of(square)) return false;
    return std::abs(File_of(p.man) - File_of(square)) == 1;
  }
  const int(*dirs)[2];
  int n = Directions(man_, &dirs);
  bool hit = false;
  for (int d = 0; d < n && !hit; ++d)
    Slide(p.man, dirs[d][0], dirs[d][1], p.white_king, p.black_king, [&](int s) {
      if (s == square) hit = true;
    });
  return hit;
}

bool Tb_solver::Is_legal(const Solver_position& p) const {
  if (p.white_king == p.black_king || p.white_king == p.man || p.black_king == p.man) return false;
  if (Adjacent(p.white_king, p.black_king)) return false;
  // A pawn on the first or last rank makes the state illegal, so it keeps DRAW.
  if (man_ == Solver_man::pawn && (Rank_of(p.man) == 0 || Rank_of(p.man) == 7)) return false;
  // With White to move, Black (not to move) must not stand in check.
  if (p.white_to_move && Attacked_by_white(p.black_king, p)) return false;
  // White in check needs no test: Black's only piece is its king, already kept from touching
  // White's.
  return true;
}

int Tb_solver::Promotion_distance(int white_king, int black_king, int square) const {
  // The best promotion for White: the fastest mate among queen and rook; minor pieces draw.
  int best = DRAW;
  for (const Tb_solver* solver : {queen_, rook_}) {
    Solver_position q{white_king, black_king, square, 0};
    // The looked-up position has Black to move after the promotion; the caller adds the promoting
    // move.
    if (solver == nullptr || !solver->Is_legal(q)) continue;
    int d = solver->Distance(q);
    if (d != DRAW && (best == DRAW || d < best)) best = d;
  }
  return best;
}

void Tb_solver::Solve() {
  // Legality is settled before any distance, because both halves of the loop read legal_ for
  // neighbouring states.
  for (int wk = 0; wk < 64; ++wk)
    for (int bk = 0; bk < 64; ++bk)
      for (int m = 0; m < 64; ++m)
        for (int wtm = 0; wtm < 2; ++wtm) legal_[State({wk, bk, m, wtm})] = Is_legal({wk, bk, m, wtm});
  // Each pass recomputes every legal state from the current table, and the loop stops after a pass
  // that changes nothing.
  bool changed = true;
  while (changed) {
    changed = false;
    for (int wk = 0; wk < 64; ++wk)
      for (int bk = 0; bk < 64; ++bk)
        for (int m = 0; m < 64; ++m) {
          // Black to move: mated, or lost when every move reaches a White win.
          Solver_position b{wk, bk, m, 0};
          int sb = State(b);
          if (legal_[sb]) {
            bool in_check = Attacked_by_white(bk, b);
            // Black picks the slowest loss, so worst keeps the largest White distance among the
            // replies. escape records a reply that reaches a draw.
            int moves = 0, worst = 0;
            bool escape = false;
            for (const auto& step : king_steps) {
              int f = File_of(bk) + step[0], r = Rank_of(bk) + step[1];
              if (f < 0 || f > 7 || r < 0 || r > 7) continue;
              int to = r * 8 + f;
              if (to == wk) continue;
              Solver_position after{wk, to, m, 1};
              if (to == m) {  // taking the man leaves bare kings unless it is defended
                if (!Adjacent(to, wk)) {
                  ++moves;
                  escape = true;
                }
                continue;
              }
              // The black king stands on its new square here, so a ray through its old square is
              // not blocked by it.
              Solver_position probe{wk, to, m, 1};
              if (Attacked_by_white(to, probe)) continue;
              ++moves;
              int d = distance_[State(after)];
              if (d == DRAW) escape = true;
              else if (d > worst) worst = d;
            }
            int value = DRAW;
            if (moves == 0) value = in_check ? 0 : DRAW;
            else if (!escape) value = worst;
            if (value != distance_[sb]) {
              distance_[sb] = static_cast<int8_t>(value);
              changed = true;
            }
          }
          // White to move: the fastest move into a Black loss.
          Solver_position w{wk, bk, m, 1};
          int sw = State(w);
          if (!legal_[sw]) continue;
          int best = DRAW;
          auto consider = [&](int d) {
            // Only wins count, the shortest kept, plus White's own move: a move into a mate (Black
            // distance 0) gives 1.
            if (d != DRAW && (best == DRAW || d + 1 < best)) best = d + 1;
          };
          for (const auto& step : king_steps) {
            int f = File_of(wk) + step[0], r = Rank_of(wk) + step[1];
            if (f < 0 || f > 7 || r < 0 || r > 7) continue;
            int to = r * 8 + f;
            if (to == m || Adjacent(to, bk) || to == bk) continue;
            Solver_position after{to, bk, m, 0};
            if (legal_[State(after)]) consider(distance_[State(after)]);
          }
          if (man_ == Solver_man::pawn) {
            // A push adds 8, one rank up. The pawn has nothing to capture but the king.
            int one = m + 8;
            if (one != wk && one != bk) {
              if (Rank_of(one) == 7) {
                int d = Promotion_distance(wk, bk, one);
                consider(d);
              } else {
                // The square is empty and the kings are unchanged, so this state is legal without
                // a legal_ check.
                consider(distance_[State({wk, bk, one, 0})]);
                int two = m + 16;
                // The double step only goes from rank 1, and needs the square passed over, checked
                // above, and the target both empty.
                if (Rank_of(m) == 1 && two != wk && two != bk) consider(distance_[State({wk, bk, two, 0})]);
              }
            }
          } else {
            const int(*dirs)[2];
            int n = Directions(man_, &dirs);
            for (int d = 0; d < n; ++d)
              Slide(m, dirs[d][0], dirs[d][1], wk, bk, [&](int to) {
                // The kings end a ray but are no destinations.
                if (to == wk || to == bk) return;
                Solver_position after{wk, bk, to, 0};
                if (legal_[State(after)]) consider(distance_[State(after)]);
              });
          }
          if (best != distance_[sw]) {
            distance_[sw] = static_cast<int8_t>(best);
            changed = true;
          }
        }
  }
}

int Tb_solver::Distance(const Solver_position& p) const { return distance_[State(p)]; }

int Tb_solver::Stored_value(const Solver_position& p) const {
  int d = Distance(p);
  if (d == DRAW) return 0;
  // Example: White mating in 1 gives 126, Black mated now gives -126, and Black to move with d 3
  // gives -123.
  return p.white_to_move ? 127 - d : -(126 - d);
}

int Tb_solver::Longest_mate() const {
  int longest = 0;
  // Odd states have White to move. DRAW (-1) never beats the start of 0.
  for (size_t s = 1; s < distance_.size(); s += 2)
    if (legal_[s] && distance_[s] > longest) longest = distance_[s];
  return longest;
}

void Tb_solver::For_each_legal(void (*visit)(const Solver_position&, void*), void* context) const {
  for (int wk = 0; wk < 64; ++wk)
    for (int bk = 0; bk < 64; ++bk)
      for (int m = 0; m < 64; ++m)
        for (int wtm = 0; wtm < 2; ++wtm) {
          Solver_position p{wk, bk, m, wtm};
          if (legal_[State(p)]) visit(p, context);
        }
}
