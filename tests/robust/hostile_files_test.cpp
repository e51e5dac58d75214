// Files that are not what their names promise: a FIFO, a link to an endless
// device, a huge sparse file, a disk that fills while the book grows. Each
// time the engine starts, says what it could not use, answers "protover 2" and
// ends on "quit" within a second, and every regular file stays as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/robust/fuzz_support.h"
#include "tests/support/engine_process.h"

namespace {

using Lines = std::vector<std::string>;

// A hang detector: a blocked open never answers; a loaded machine may take seconds.
constexpr int ANSWER_MS = 5000;
// One gibibyte: truncate makes a sparse file of this size, so the test needs little real disk.
constexpr long SPARSE_BOOK_BYTES = 1L << 30;

// Opening a FIFO blocks until a writer comes; /dev/zero reads endless zero bytes; /dev/full fails
// every write with no space left; the sparse file is one line followed by zero bytes.
enum Hostile_kind { FIFO, LINK_TO_ZERO, LINK_TO_FULL, SPARSE_GIGABYTE };

const char* const INI = "hash: 1\n";
const char* const WHITE_BOOK = "e2e4e7e5\n";
const char* const BLACK_BOOK = "e2e4c7c5\n";
const char* const GAMES = "[Result \"1-0\"]\n\n1. d4 d5 2. c4 e6 1-0\n";
const char* const POSITION = "4k3/8/8/8/8/8/4P3/4K3 w - - bm Kd2;\n";

// Each engine directory starts with these files; a case replaces one of them, and every other one
// must read back unchanged.
const std::map<std::string, std::string> REGULAR_FILES = {
    {"belvane.ini", INI},       {"bwhite", WHITE_BOOK}, {"bblack", BLACK_BOOK},
    {"games.pgn", GAMES},       {"test.epd", POSITION}, {"perft.epd", POSITION},
    {"eval.epd", POSITION}};

Lines Start_up(int hash_mb, const Lines& library) {
  // Compared exactly, line by line. Hashsize is megabytes times 1048576: cases whose settings file
  // cannot be read expect 16, giving 16777216 bytes, and the rest read "hash: 1" and expect
  // 1048576.
  Lines lines = {"Belvane version 3.0", "", "FileEGTB = ", "I have found no Endgame Table Basec",
                 "Hashsize " + std::to_string(hash_mb * 1048576) + " bytes"};
  lines.insert(lines.end(), library.begin(), library.end());
  return lines;
}

const Lines BOTH_BOOKS = {"Find library bwhite", "Find library bblack"};
const Lines NO_WHITE_BOOK = {"Can not open library bwhite"};
// When bwhite fails no bblack line is expected; when bblack fails, bwhite was found first.
const Lines NO_BLACK_BOOK = {"Find library bwhite", "Can not open library bblack"};

Lines With_settings_message(Lines lines) {
  // An unreadable settings file puts its message before all other start-up lines.
  lines.insert(lines.begin(), "Can not open Belvane.ini file!");
  return lines;
}

struct Hostile_case {
  const char* name;
  const char* file;
  Hostile_kind kind;
  Lines start_up;
  std::string command;  // sent after start-up; empty for none
  Lines answer;         // what the command prints
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const Hostile_case& c, std::ostream* out) { *out << c.name; }

const Lines CREATEBOOK_DONE = {"Creating BOOK!", "Done"};

// The sparse cases expect both books found, since their first line reads normally; each createbook
// case expects the message for the file that failed and no "Done".
const Hostile_case HOSTILE_CASES[] = {
    {"ini_fifo", "belvane.ini", FIFO, With_settings_message(Start_up(16, BOTH_BOOKS)), "", {}},
    {"ini_zero", "belvane.ini", LINK_TO_ZERO, With_settings_message(Start_up(16, BOTH_BOOKS)), "", {}},
    {"ini_full", "belvane.ini", LINK_TO_FULL, With_settings_message(Start_up(16, BOTH_BOOKS)), "", {}},
    {"log_fifo", "belvane.log", FIFO, Start_up(1, BOTH_BOOKS), "", {}},
    {"log_full", "belvane.log", LINK_TO_FULL, Start_up(1, BOTH_BOOKS), "", {}},
    {"white_fifo", "bwhite", FIFO, Start_up(1, NO_WHITE_BOOK), "", {}},
    {"white_zero", "bwhite", LINK_TO_ZERO, Start_up(1, NO_WHITE_BOOK), "", {}},
    {"white_full", "bwhite", LINK_TO_FULL, Start_up(1, NO_WHITE_BOOK), "", {}},
    {"white_sparse_gigabyte", "bwhite", SPARSE_GIGABYTE, Start_up(1, BOTH_BOOKS), "", {}},
    {"black_fifo", "bblack", FIFO, Start_up(1, NO_BLACK_BOOK), "", {}},
    {"black_zero", "bblack", LINK_TO_ZERO, Start_up(1, NO_BLACK_BOOK), "", {}},
    {"black_full", "bblack", LINK_TO_FULL, Start_up(1, NO_BLACK_BOOK), "", {}},
    {"black_sparse_gigabyte", "bblack", SPARSE_GIGABYTE, Start_up(1, BOTH_BOOKS), "", {}},
    {"pgn_fifo", "games.pgn", FIFO, Start_up(1, BOTH_BOOKS), "createbook games.pgn",
     {"Creating BOOK!", "Can't read PGN: games.pgn"}},
    {"pgn_zero", "games.pgn", LINK_TO_ZERO, Start_up(1, BOTH_BOOKS), "createbook games.pgn",
     {"Creating BOOK!", "Can't read PGN: games.pgn"}},
    {"tmp_fifo", "belvane.tmp", FIFO, Start_up(1, BOTH_BOOKS), "createbook games.pgn",
     {"Creating BOOK!", "Can't write TMP: belvane.tmp"}},
    {"tmp_full", "belvane.tmp", LINK_TO_FULL, Start_up(1, BOTH_BOOKS), "createbook games.pgn",
     {"Creating BOOK!", "Can't write TMP: belvane.tmp"}},
    {"white_full_createbook", "bwhite", LINK_TO_FULL, Start_up(1, NO_WHITE_BOOK), "createbook games.pgn",
     {"Creating BOOK!", "Can't write library bwhite"}},
    {"black_fifo_createbook", "bblack", FIFO, Start_up(1, NO_BLACK_BOOK), "createbook games.pgn",
     {"Creating BOOK!", "Can't write library bblack"}},
    {"epd_fifo", "test.epd", FIFO, Start_up(1, BOTH_BOOKS), "epdtest test.epd 1",
     {"EPD-Test: test.epd", "Time:1", "", "Can't find test test.epd"}},
    {"perft_zero", "perft.epd", LINK_TO_ZERO, Start_up(1, BOTH_BOOKS), "perfttest perft.epd",
     {"PerftTest: perft.epd", "Sory! I cannot find or access to perfttest (perft.epd) "}},
    {"eval_fifo", "eval.epd", FIFO, Start_up(1, BOTH_BOOKS), "evaltest eval.epd",
     {"Testing Evaluate function: eval.epd", "Sory! I cannot find or access to test!eval.epd"}},
};

void Put_hostile_file(const Engine_process& engine, const Hostile_case& c) {
  const std::string path = engine.Path(c.file);
  // The regular copy is removed first, since mkfifo and create_symlink fail on a path that exists.
  std::filesystem::remove(path);
  switch (c.kind) {
    case FIFO:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case LINK_TO_ZERO:
      std::filesystem::create_symlink("/dev/zero", path);
      break;
    case LINK_TO_FULL:
      std::filesystem::create_symlink("/dev/full", path);
      break;
    case SPARSE_GIGABYTE:
      // The book's line, then a gigabyte of zero bytes with no line end.
      engine.Write_file(c.file, REGULAR_FILES.at(c.file));
      // Extends the one-line book to the full size, leaving a hole that reads as zero bytes.
      ASSERT_EQ(truncate(path.c_str(), SPARSE_BOOK_BYTES), 0);
      break;
  }
}

bool Kind_kept(const Engine_process& engine, const Hostile_case& c) {
  const std::filesystem::path path = engine.Path(c.file);
  std::error_code error;
  switch (c.kind) {
    // symlink_status looks at the path itself, so a regular file put in the FIFO's place fails
    // this check; any error also gives false.
    case FIFO: return std::filesystem::is_fifo(std::filesystem::symlink_status(path, error));
    // A changed size shows the engine wrote to or cut the sparse book.
    case SPARSE_GIGABYTE: return std::filesystem::file_size(path, error) == static_cast<uintmax_t>(SPARSE_BOOK_BYTES);
    // Both device cases must still be links, not files written in their place.
    default: return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
  }
}

class Hostile_files : public testing::TestWithParam<Hostile_case> {};

TEST_P(Hostile_files, EngineAnswersAndEndsAndLeavesTheFilesAlone) {
  const Hostile_case& c = GetParam();
  Engine_process engine(REGULAR_FILES);
  Put_hostile_file(engine, c);
  ASSERT_TRUE(engine.Start());
  // Five seconds, or forty under the sanitizers.
  const int answer_ms = Fuzz_timeout_ms(ANSWER_MS);

  bool complete = false;
  EXPECT_EQ(engine.Read_start_up(&complete, answer_ms), c.start_up);
  // Without a complete start-up nothing after it can be read, so the test stops here and prints
  // all output.
  ASSERT_TRUE(complete) << engine.All_output() << engine.Error_output();
  if (!c.command.empty()) {
    engine.Send(c.command);
    EXPECT_EQ(engine.Lines_before_protover_answer(&complete, answer_ms), c.answer);
    EXPECT_TRUE(complete) << engine.All_output();
  }
  engine.Send("quit");
  EXPECT_EQ(engine.Wait_exit(answer_ms), 0);
  // Nothing may reach standard error, even when a file could not be used.
  EXPECT_EQ(engine.Error_output(), "");

  EXPECT_TRUE(Kind_kept(engine, c));
  for (const auto& [name, contents] : REGULAR_FILES) {
    // The hostile file itself was checked by Kind_kept instead.
    if (name == c.file) continue;
    EXPECT_EQ(engine.Read_file(name), contents) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Hostile_files, testing::ValuesIn(HOSTILE_CASES),
                         [](const testing::TestParamInfo<Hostile_case>& info) {
                           // Each case's name becomes the end of its test name, so failures show
                           // "ini_fifo" rather than an index.
                           return std::string(info.param.name);
                         });

// The disk fills during "createbook" (no file may grow past the limit, as
// under `ulimit -f`, whose signal the engine must ignore): the build says which
// file it could not write, says no "Done", and leaves both books as they were,
// with no new file beside them. With room again, the next build adds exactly
// one build's worth.
TEST(Hostile_disk, FullDiskLeavesBothBooksAsTheyWereAndSaysNoDone) {
  // No file the engine writes in this run may grow past 16384 bytes.
  constexpr long LIMIT = 16384;
  // Each game adds a 16-character line to bwhite; the last adds one to bblack.
  std::string games;
  for (int i = 0; i < 400; ++i) games += "[Result \"1-0\"]\n1. e4 e5 2. Nf3 Nc6 1-0\n";
  games += "[Result \"0-1\"]\n1. d4 d5 0-1\n";
  // Each white game appends "\ne2e4e7e5g1f3b8c6", 17 characters; 400 of them plus the final
  // newline make 6801, and 14384 + 6801 passes the 16384 limit.
  const std::string white_added = [] {
    std::string lines;
    for (int i = 0; i < 400; ++i) lines += "\ne2e4e7e5g1f3b8c6";
    return lines + "\n";
  }();
  const std::string black_added = "\nd2d4d7d5\n";
  // Room for the intermediate file, none for all of bwhite's additions.
  const std::string nearly_full(LIMIT - 2000, '\n');
  // Past the limit already: the old lines cannot even be copied.
  const std::string over_full(LIMIT + 100, '\n');
  struct Case {
    const char* name;
    std::string white;
    std::string black;
    std::string pgn;
    const char* message;
  };
  // In the last case the PGN alone exceeds the limit, and the failure is expected on belvane.tmp.
  const Case cases[] = {
      {"white additions", nearly_full, BLACK_BOOK, games, "Can't write library bwhite"},
      {"white old lines", over_full, BLACK_BOOK, games, "Can't write library bwhite"},
      {"black old lines", WHITE_BOOK, over_full, games, "Can't write library bblack"},
      {"intermediate file", WHITE_BOOK, BLACK_BOOK, games + std::string(LIMIT, ' ') + "\n",
       "Can't write TMP: belvane.tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::map<std::string, std::string> files = {
        {"belvane.ini", "log: off\n"}, {"bwhite", c.white}, {"bblack", c.black}, {"games.pgn", c.pgn}};
    Engine_process engine(files);
    engine.Limit_file_size(LIMIT);
    ASSERT_TRUE(engine.Start());
    const int answer_ms = Fuzz_timeout_ms(ANSWER_MS);
    bool complete = false;
    engine.Read_start_up(&complete, answer_ms);
    ASSERT_TRUE(complete) << engine.All_output();

    engine.Send("createbook games.pgn");
    EXPECT_EQ(engine.Lines_before_protover_answer(&complete, answer_ms), (Lines{"Creating BOOK!", c.message}));
    EXPECT_TRUE(complete);
    engine.Send("quit");
    EXPECT_EQ(engine.Wait_exit(answer_ms), 0);
    EXPECT_EQ(engine.Read_file("bwhite"), c.white);
    EXPECT_EQ(engine.Read_file("bblack"), c.black);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(engine.Directory())) {
      names.insert(entry.path().filename().string());
    }
    // belvane.tmp may remain but no other new file, so any partial book copy would show here; no
    // log appears because the settings turn logging off.
    EXPECT_EQ(names, (std::set<std::string>{"belvane.ini", "belvane.tmp", "bblack", "bwhite", "games.pgn"}));

    // A value of -1 lifts the limit for the second run.
    engine.Limit_file_size(-1);
    ASSERT_TRUE(engine.Start());
    engine.Read_start_up(&complete, answer_ms);
    ASSERT_TRUE(complete) << engine.All_output();
    engine.Send("createbook games.pgn");
    EXPECT_EQ(engine.Lines_before_protover_answer(&complete, answer_ms), CREATEBOOK_DONE);
    engine.Send("quit");
    EXPECT_EQ(engine.Wait_exit(answer_ms), 0);
    // The failed build added nothing, so the full build appends exactly one build's lines after
    // the original contents.
    EXPECT_EQ(engine.Read_file("bwhite"), c.white + white_added);
    EXPECT_EQ(engine.Read_file("bblack"), c.black + black_added);
  }
}

}  // namespace
