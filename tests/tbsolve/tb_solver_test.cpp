#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tablebases/index/tb_index.h"
#include "tablebases/tb_callbacks.h"
#include "tablebases/tb_files.h"
#include "tablebases/tb_probe.h"
#include "tests/support/tb_encoder.h"
#include "tests/support/tb_solver.h"
#include "tests/support/temp_directory.h"

namespace {

// Board index of a tablebase square (a1 = 0 -> 91).
int Board_square(int square) { return 91 - 10 * (square >> 3) + (square & 7); }

int Black_code(int white_code) {
  switch (white_code) {
    case WHITE_QUEEN: return BLACK_QUEEN;
    case WHITE_ROOK: return BLACK_ROOK;
    default: return BLACK_PAWN;
  }
}

// A solver position on a Table, with the colours exchanged when `black_has_the_man`
// (the board then also flips top to bottom, so the pawn still runs toward its queening rank).
Table Make_table(const Solver_position& p, int man_code, bool black_has_the_man) {
  Table t;
  t.Clear_table();
  auto place = [&](int square, int code) {
    int s = Board_square(black_has_the_man ? square ^ 56 : square);
    t.Array[s] = code;
    return s;
  };
  int strong_king = black_has_the_man ? BLACK_KING : WHITE_KING;
  int weak_king = black_has_the_man ? WHITE_KING : BLACK_KING;
  int ks = place(p.white_king, strong_king);
  int kw = place(p.black_king, weak_king);
  place(p.man, black_has_the_man ? Black_code(man_code) : man_code);
  if (black_has_the_man) {
    t.xybK = ks;
    t.xywK = kw;
  } else {
    t.xywK = ks;
    t.xybK = kw;
  }
  t.Kol_figur = 3;
  bool strong_to_move = p.white_to_move != 0;
  t.side_to_move = (strong_to_move != black_has_the_man) ? WHITE : BLACK;
  return t;
}

struct Material {
  const char* name;
  int table_id;
  int man_code;
  Tb_index_fn index_a;
  Tb_index_fn index_b;
};

enum class Form { raw, compressed, compressed_short };

// Writes the solver's values as the two files of a table, entry numbers from the
// engine's own index functions (side A White, side A to move in ".nbw").
void Write_table(const std::string& dir, const Tb_solver& solver, const Material& m, uint32_t size_a,
                 uint32_t size_b, Form form) {
  std::vector<signed char> files[2] = {std::vector<signed char>(size_a, 0), std::vector<signed char>(size_b, 0)};
  struct Context {
    const Material* m;
    const Tb_solver* solver;
    std::vector<signed char>* files;
  } context{&m, &solver, files};
  solver.For_each_legal(
      [](const Solver_position& p, void* raw) {
        Context& c = *static_cast<Context*>(raw);
        Table t = Make_table(p, c.m->man_code, false);
        t.Tb_copy_board();
        Tb_reset_cursor();
        Tb_set_sides();
        tb_swap_colours = 0;
        int side = p.white_to_move ? 0 : 1;
        uint32_t index = (side == 0 ? c.m->index_a : c.m->index_b)(TB_SIDE_A_TAG, TB_SIDE_B_TAG, NO_EN_PASSANT, 0);
        ASSERT_LT(index, c.files[side].size());
        signed char& slot = c.files[side][index];
        int value = c.solver->Stored_value(p);
        // Two positions sharing an entry must at least agree, or the index is not one to one.
        ASSERT_TRUE(slot == 0 || slot == value);
        slot = static_cast<signed char>(value);
      },
      &context);
  const char* endings[2] = {".nbw", ".nbb"};
  const char* short_endings[2] = {"nbw.emd", "nbb.emd"};
  for (int side = 0; side < 2; ++side) {
    Tb_bytes bytes(files[side].begin(), files[side].end());
    std::string path = dir + "/" + m.name;
    if (form == Form::raw) {
      path += endings[side];
    } else {
      path += form == Form::compressed ? std::string(endings[side]) + ".emd" : short_endings[side];
      bytes = Tb_encode(bytes);
    }
    ASSERT_TRUE(Tb_write_bytes(path, bytes)) << path;
  }
}

class TbSolver : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Tb_init_enumerations();
    queen_ = new Tb_solver(Solver_man::queen);
    rook_ = new Tb_solver(Solver_man::rook);
    pawn_ = new Tb_solver(Solver_man::pawn, queen_, rook_);
    // Made once per test program, removed when it ends.
    static const Temp_directory tables("solved");
    dir_ = tables.Path();
    // One material per file form, so that every read path meets solved values.
    Write_table(dir_, *queen_, kqk, 25629, 28644, Form::raw);
    Write_table(dir_, *rook_, krk, 27030, 28644, Form::compressed);
    Write_table(dir_, *pawn_, kpk, 81664, 84012, Form::compressed_short);
    max_tb_men = Tb_init(dir_.c_str());
    static std::vector<unsigned char> cache(TB_CACHE_BYTES / 8);
    Tb_cache_init(cache.data(), static_cast<int>(cache.size()));
  }

  static void Check_probes(const Tb_solver& solver, const Material& m) {
    struct Context {
      const Material* m;
      const Tb_solver* solver;
      int checked;
    } context{&m, &solver, 0};
    solver.For_each_legal(
        [](const Solver_position& p, void* raw) {
          Context& c = *static_cast<Context*>(raw);
          for (bool exchanged : {false, true}) {
            Table t = Make_table(p, c.m->man_code, exchanged);
            int score = 0;
            ASSERT_EQ(Tb_probe_node(t, &score), 1);
            ASSERT_EQ(score, Tb_score_of_value(c.solver->Stored_value(p)))
                << c.m->name << " exchanged " << exchanged << " wk " << p.white_king << " bk " << p.black_king
                << " man " << p.man << " wtm " << p.white_to_move;
            ++c.checked;
          }
        },
        &context);
    EXPECT_GT(context.checked, 1000);
  }

  static Tb_solver* queen_;
  static Tb_solver* rook_;
  static Tb_solver* pawn_;
  static std::string dir_;
  static const Material kqk, krk, kpk;
};

Tb_solver* TbSolver::queen_ = nullptr;
Tb_solver* TbSolver::rook_ = nullptr;
Tb_solver* TbSolver::pawn_ = nullptr;
std::string TbSolver::dir_;
const Material TbSolver::kqk = {"kqk", 5, WHITE_QUEEN, Index_kqk_w, Index_kqk_b};
const Material TbSolver::krk = {"krk", 4, WHITE_ROOK, Index_krk_w, Index_krk_b};
const Material TbSolver::kpk = {"kpk", 1, WHITE_PAWN, Index_kpk_w, Index_kpk_b};

// One test, so that the solving and the files are made once per test process.
TEST_F(TbSolver, SolvedTablesReadBackThroughTheEngine) {
  EXPECT_EQ(queen_->Longest_mate(), 10);
  EXPECT_EQ(rook_->Longest_mate(), 16);

  EXPECT_EQ(max_tb_men, 3);
  EXPECT_EQ(std::string(tb_descriptors[5].path[0]), dir_ + "/kqk.nbw");
  EXPECT_EQ(std::string(tb_descriptors[4].path[1]), dir_ + "/krk.nbb.emd");
  EXPECT_EQ(std::string(tb_descriptors[1].path[0]), dir_ + "/kpknbw.emd");

  Check_probes(*queen_, kqk);
  Check_probes(*rook_, krk);
  Check_probes(*pawn_, kpk);
}

}  // namespace
