#include "tests/suites/suites_env.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "driver/driver_globals.h"
#include "position/geometry.h"
#include "position/hash.h"
#include "position/history.h"
#include "position/pawn_hash.h"
#include "search/evaluate.h"
#include "search/ordering.h"
#include "tests/support/fen.h"

namespace {

void Prepare_tables() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  log_on = 0;
  Init_piece_square_tables();
  Init_attack_masks();
  Init_square_relations();
  Init_pawn_hash();
  const int saved_setting = ini_hash_mb;
  ini_hash_mb = 0;  // the smallest table, and no size line
  Init_hash();
  ini_hash_mb = saved_setting;
  Clear_hash();
  Clear_ordering_tables();
  Clear_game_history();
}

int saved_input = -1;
int quiet_pipe[2] = {-1, -1};

}  // namespace

void Suite_test::SetUp() {
  Prepare_tables();
  saved_directory_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "belvane_suites_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  directory_ = pattern;
  std::filesystem::current_path(directory_);
}

void Suite_test::TearDown() {
  std::filesystem::current_path(saved_directory_);
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void Suite_test::Write_file(const std::string& name, const std::string& contents) {
  std::ofstream out(name, std::ios::binary);
  out << contents;
}

void Suite_test::Begin_capture() {
  saved_input = dup(0);
  if (pipe(quiet_pipe) != 0) ADD_FAILURE() << "no pipe";
  dup2(quiet_pipe[0], 0);
  ::testing::internal::CaptureStdout();
}

std::string Suite_test::End_capture() {
  std::string out = ::testing::internal::GetCapturedStdout();
  dup2(saved_input, 0);
  close(saved_input);
  close(quiet_pipe[0]);
  close(quiet_pipe[1]);
  return out;
}

Move Move_of(const std::string& squares, int promotion) {
  return Move{Square_from_name(squares.substr(0, 2).c_str()), Square_from_name(squares.substr(2, 2).c_str()),
              promotion};
}

Table Position_of(const std::string& fen) {
  Table pos;
  EXPECT_TRUE(Load_fen(pos, fen)) << fen;
  return pos;
}
