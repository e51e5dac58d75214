// Test-only retrograde solver for king and one white man against the bare black
// king, written apart from the engine so that it can check the engine's tablebase road.
#pragma once

#include <cstdint>
#include <vector>

// Squares are tablebase numbers: a1 = 0 ... h8 = 63.
enum class Solver_man { queen, rook, pawn };

struct Solver_position {
  int white_king;
  int black_king;
  int man;
  int white_to_move;  // 1 White, 0 Black
};

class Tb_solver {
 public:
  // Distance to mate in White moves (0 = mated now), or draw.
  static constexpr int DRAW = -1;

  // Solves one material; a pawn's promotions look up the queen and rook solvers given.
  Tb_solver(Solver_man man, const Tb_solver* queen = nullptr, const Tb_solver* rook = nullptr);

  bool Is_legal(const Solver_position& p) const;
  // For White to move: moves to mate, DRAW otherwise. For Black to move: moves until
  // Black is mated, DRAW otherwise.
  int Distance(const Solver_position& p) const;
  // The stored byte the tests write for a position: wins positive, losses negative,
  // a faster win and a slower loss scoring higher.
  int Stored_value(const Solver_position& p) const;
  int Longest_mate() const;  // White to move
  void For_each_legal(void (*visit)(const Solver_position&, void*), void* context) const;

 private:
  static int State(const Solver_position& p) {
    return ((p.white_king * 64 + p.black_king) * 64 + p.man) * 2 + p.white_to_move;
  }
  bool Attacked_by_white(int square, const Solver_position& p) const;
  void Solve();
  int Promotion_distance(int white_king, int black_king, int square) const;

  Solver_man man_;
  const Tb_solver* queen_;
  const Tb_solver* rook_;
  std::vector<int8_t> distance_;  // by State; -1 draw or illegal
  std::vector<uint8_t> legal_;
};
