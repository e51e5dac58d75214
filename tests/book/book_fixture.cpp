#include "tests/book/book_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "book/library.h"
#include "driver/driver_globals.h"
#include "driver/startup.h"
#include "platform/output.h"

void Book_test::SetUp() {
  Build_start_up_tables();

  saved_directory_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "belvane_book_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  directory_ = pattern;
  std::filesystem::current_path(directory_);

  log_on = 0;
  add_info_in_log = 0;
  game_ply = 0;
  game_move_string[0] = '\0';
  out_of_library = 0;
  engine_side = 0;
  make_moves_game = 0;
  all_moves_game = DEFAULT_MOVES_PER_CONTROL;
}

void Book_test::TearDown() {
  std::filesystem::current_path(saved_directory_);
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
  log_on = 1;
  add_info_in_log = 0;
}

void Book_test::Write_file(const std::string& name, const std::string& bytes) {
  std::ofstream file(name, std::ios::binary);
  file << bytes;
}

std::string Book_test::Read_file(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool Book_test::File_exists(const std::string& name) { return std::filesystem::exists(name); }
