// Whatever a user's directory holds, the engine prints no line that makes a
// front end drop it: start-up in the situations a user meets, then a few moves,
// "hint" and "analyze", in the opening and in an ending the tables cover.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "driver/settings.h"
#include "tests/support/engine_process.h"
#include "tests/support/front_end_words.h"

namespace {

const std::string TABLES = "@tables@";  // stands for the tables directory in a settings text

struct Situation {
  const char* name;
  std::optional<std::string> ini;  // none: no belvane.ini
  bool ini_is_directory;
  std::map<std::string, std::string> books;
  std::vector<std::pair<const char*, long>> tables;  // files of the length a table has
  const char* report;
};

void PrintTo(const Situation& s, std::ostream* out) { *out << s.name; }

const std::string BWHITE = "e2e4e7e5g1f3b8c6f1c4f8c5e1g1g8f6\nd2d4d7d5\n";
const std::string BBLACK = "e2e4c7c5g1f3d7d6\nd2d4g8f6\n";
const char* const NONE = "I have found no Endgame Table Basec";

const Situation SITUATIONS[] = {
    {"no_settings_file", std::nullopt, false, {}, {}, NONE},
    {"default_settings_file", std::string(DEFAULT_SETTINGS_TEXT), false, {}, {}, NONE},
    {"unreadable_hash_value", std::string("hash: lots\n"), false, {}, {}, NONE},
    {"binary_settings_file", std::string("\x01\xff\xfe hash:\x00 64\n\x7f", 16), false, {}, {}, NONE},
    {"overlong_words", std::string(3000, 'x') + " TbPath: " + std::string(400, 'p') + "\n", false, {}, {}, NONE},
    {"settings_file_is_a_directory", std::nullopt, true, {}, {}, NONE},
    {"missing_table_directory", std::string("TbPath: /no/such/belvane/tables\n"), false, {}, {}, NONE},
    {"white_book_only", std::string("hash: 8\n"), false, {{"bwhite", BWHITE}}, {}, NONE},
    {"black_book_only", std::string("hash: 8\n"), false, {{"bblack", BBLACK}}, {}, NONE},
    {"both_books", std::string("hash: 8\n"), false, {{"bwhite", BWHITE}, {"bblack", BBLACK}}, {}, NONE},
    {"empty_and_broken_books", std::string("hash: 8\n"), false,
     {{"bwhite", ""}, {"bblack", "zzzz\n\x01\x02\n" + std::string(2000, 'e') + "\n"}}, {}, NONE},
    {"tables_found", "TbPath: " + TABLES + "\n", false, {}, {{"kpk.nbw", 81664}, {"kpk.nbb", 84012}},
     "I have found 3-man Endgame Table Basec"},
    {"tables_and_books", "TbPath: " + TABLES + "\n", false, {{"bwhite", BWHITE}, {"bblack", BBLACK}},
     {{"kpk.nbw", 81664}}, "I have found 3-man Endgame Table Basec"},
};

std::string Replace_tables(std::string text, const std::string& dir) {
  for (std::size_t at; (at = text.find(TABLES)) != std::string::npos;) text.replace(at, TABLES.size(), dir);
  return text;
}

void Write_sized_file(const std::string& path, long length) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(ftruncate(fileno(f), length), 0);
  std::fclose(f);
}

// The lines up to the engine's next move line, which must come.
void Until_move(Engine_process& engine, const std::string& after) {
  std::string line;
  engine.Read_until_prefix("move ", &line, 60000);
  EXPECT_EQ(line.rfind("move ", 0), 0u) << "no move after " << after << "\n" << engine.All_output();
}

// "analyze", which runs until the next word other than "."; xboard leaves
// analysis with "exit".
void Analyse(Engine_process& engine) {
  engine.Send("analyze");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  engine.Send("exit");
  Until_move(engine, "analyze");
}

class Front_end_words : public testing::TestWithParam<Situation> {};

TEST_P(Front_end_words, NoLineAFrontEndRefuses) {
  const Situation& s = GetParam();
  Engine_process engine(s.books);
  const std::string tables = engine.Path("tables");
  ASSERT_EQ(mkdir(tables.c_str(), 0755), 0);
  for (const auto& [file, length] : s.tables) Write_sized_file(tables + "/" + file, length);
  if (s.ini) engine.Write_file("belvane.ini", Replace_tables(*s.ini, tables));
  if (s.ini_is_directory) {
    ASSERT_TRUE(std::filesystem::create_directory(engine.Path("belvane.ini")));
  }

  ASSERT_TRUE(engine.Start());
  bool complete = false;
  const std::vector<std::string> start_up = engine.Read_start_up(&complete);
  ASSERT_TRUE(complete) << engine.All_output() << engine.Error_output();
  EXPECT_NE(std::find(start_up.begin(), start_up.end(), s.report), start_up.end()) << engine.All_output();

  // The opening, from the books where there are some: the engine plays both sides.
  for (const char* c : {"xboard", "protover 2", "new", "sd 3", "go"}) engine.Send(c);
  Until_move(engine, "the first go");
  engine.Send("go");
  Until_move(engine, "the second go");
  engine.Send("hint");
  Analyse(engine);
  // An ending of king and pawn, which the tables cover where they were found.
  for (const char* c : {"force", "edit", "#", "Ke1", "Pe2", "ke8", ".", "go"}) engine.Send(c);
  Until_move(engine, "go in the ending");
  engine.Send("hint");
  Analyse(engine);
  engine.Send("quit");
  EXPECT_EQ(engine.Wait_exit(), 0) << engine.Error_output();

  const std::vector<std::string> printed = Split_lines(engine.All_output());
  EXPECT_EQ(Lines_a_front_end_refuses(printed), std::vector<std::string>{}) << engine.All_output();
  EXPECT_EQ(Lines_a_front_end_refuses(Split_lines(engine.Read_file("belvane.log"))), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Situations, Front_end_words, testing::ValuesIn(SITUATIONS),
                         [](const testing::TestParamInfo<Situation>& info) { return std::string(info.param.name); });

}  // namespace
