// Regular files that never end or are huge, under every name the engine reads
// text from: /proc/self/pagemap (a regular file that reads as about 256 GB of
// zero bytes) and a sparse gigabyte of zero bytes behind one real line. Each
// reader stops at its bound with one line, the engine answers "protover 2"
// at once afterwards and ends on "quit", and nothing it writes grows past the
// bound. The bounds themselves are pinned to the byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "position/constants.h"
#include "tests/robust/fuzz_support.h"
#include "tests/robust/robust_session.h"
#include "tests/support/engine_process.h"

namespace {

using Lines = std::vector<std::string>;

// Hang detectors only: every case here takes well under a second.
constexpr int ANSWER_MS = 20000;
constexpr long SPARSE_BYTES = 1L << 30;
const char* const PAGEMAP = "/proc/self/pagemap";

const char* const WHITE_BOOK = "e2e4e7e5\n";
const char* const BLACK_BOOK = "e2e4c7c5\n";
const char* const POSITION = "4k3/8/8/8/8/8/8/4K3 w - - bm Kd2;\n";

const std::string SETTINGS_CUT = "Belvane.ini is longer than 65536 bytes, more than any settings file: the rest of it is not read";
const std::string NO_KEY = "Belvane.ini holds no known key: the file is kept as it is and the defaults are used";

std::string Test_line_cut(const std::string& name) {
  return "A line of " + name + " has not ended within 65536 characters: the rest of the file is not read";
}

std::string Pgn_line_cut(const std::string& name) {
  return "A line of " + name + " has not ended within 1048576 characters: createbook stopped, the library is unchanged";
}

Lines Start_up(int hash_mb) {
  return {"Belvane version 3.0", "", "FileEGTB = ", "I have found no Endgame Table Basec",
          "Hashsize " + std::to_string(hash_mb * 1048576) + " bytes", "Find library bwhite",
          "Find library bblack"};
}

// Whether this system has the endless file and lets a process read past the bound in it.
bool Pagemap_readable() {
  const int fd = open(PAGEMAP, O_RDONLY);
  if (fd < 0) return false;
  struct stat st;
  bool readable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // A read may return less than asked: it is read piece by piece, as a stream would.
  std::vector<char> piece(65536);
  long total = 0;
  while (readable && total <= PGN_LINE_SCAN_LIMIT) {
    const ssize_t n = read(fd, piece.data(), piece.size());
    readable = n > 0;
    total += n;
  }
  close(fd);
  return readable;
}

enum Endless_kind { PAGEMAP_LINK, SPARSE_GIGABYTE };

struct Endless_case {
  const char* name;
  const char* file;
  Endless_kind kind;
  std::string first_line;  // of the sparse file, before its zero bytes
  std::string command;     // sent after start-up; empty for none
  Lines start_up;
};

void PrintTo(const Endless_case& c, std::ostream* out) { *out << c.name; }

Lines With_first(const Lines& first, const Lines& rest) {
  Lines lines = first;
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

// Starts the engine and returns its start-up lines, asserting that it answers "protover 2".
Lines Started(Engine_process& engine) {
  bool complete = false;
  Lines lines;
  if (engine.Start()) lines = engine.Read_start_up(&complete, Fuzz_timeout_ms(ANSWER_MS));
  EXPECT_TRUE(complete) << engine.All_output() << engine.Error_output();
  return lines;
}

// What the command printed before the engine answered the "protover 2" sent after it.
Lines Answer_to(Engine_process& engine, const std::string& command) {
  engine.Send(command);
  return Lines_before_answer(engine, ANSWER_MS);
}

void Quit(Engine_process& engine) { Expect_clean_quit(engine, ANSWER_MS); }

const Endless_case ENDLESS_CASES[] = {
    {"ini_pagemap", "belvane.ini", PAGEMAP_LINK, "", "", With_first({SETTINGS_CUT, NO_KEY}, Start_up(16))},
    // The words before the bound stay in force.
    {"ini_sparse", "belvane.ini", SPARSE_GIGABYTE, "log: off hash: 1\n", "", With_first({SETTINGS_CUT}, Start_up(1))},
    {"perft_pagemap", "p.epd", PAGEMAP_LINK, "", "perfttest p.epd", Start_up(1)},
    {"perft_sparse", "p.epd", SPARSE_GIGABYTE, POSITION, "perfttest p.epd", Start_up(1)},
    {"epd_pagemap", "p.epd", PAGEMAP_LINK, "", "epdtest p.epd 1", Start_up(1)},
    {"epd_sparse", "p.epd", SPARSE_GIGABYTE, POSITION, "epdtest p.epd 1", Start_up(1)},
    {"eval_pagemap", "p.epd", PAGEMAP_LINK, "", "evaltest p.epd", Start_up(1)},
    {"eval_sparse", "p.epd", SPARSE_GIGABYTE, POSITION, "evaltest p.epd", Start_up(1)},
    {"pgn_pagemap", "g.pgn", PAGEMAP_LINK, "", "createbook g.pgn", Start_up(1)},
    {"pgn_sparse", "g.pgn", SPARSE_GIGABYTE, "[Result \"1-0\"]\n\n1. e4 e5 1-0\n", "createbook g.pgn", Start_up(1)},
};

// The lines the command prints, from the ones before the answer to "protover 2".
void Expect_command_output(const Endless_case& c, const Lines& out) {
  const auto Count = [&out](const std::string& line) { return std::count(out.begin(), out.end(), line); };
  const std::string& cmd = c.command;
  if (cmd.rfind("createbook", 0) == 0) {
    EXPECT_EQ(out, (Lines{"Creating BOOK!", Pgn_line_cut(c.file)}));
    return;
  }
  // The suite reads what came before the endless line, says where it stopped,
  // and ends as after the last line of a file.
  const bool sparse = c.kind == SPARSE_GIGABYTE;
  ASSERT_EQ(Count(Test_line_cut(c.file)), 1) << testing::PrintToString(out);
  const auto cut = std::find(out.begin(), out.end(), Test_line_cut(c.file));
  const Lines after(cut + 1, out.end());
  if (cmd.rfind("perfttest", 0) == 0) {
    EXPECT_EQ(after, Lines{"Perft -  done"});
    EXPECT_EQ(Count(" "), sparse ? 1 : 0);  // one position counted to depth 6
  } else if (cmd.rfind("epdtest", 0) == 0) {
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), sparse ? "Total: 1" : "Total: 0");
  } else {
    EXPECT_EQ(after, Lines{"Ok!"});
  }
}

class Endless_files : public testing::TestWithParam<Endless_case> {};

TEST_P(Endless_files, ReaderStopsAtItsBoundAndTheEngineAnswers) {
  const Endless_case& c = GetParam();
  if (c.kind == PAGEMAP_LINK && !Pagemap_readable()) GTEST_SKIP() << PAGEMAP << " cannot be read here";
  Engine_process engine({{"belvane.ini", "log: off hash: 1\n"}, {"bwhite", WHITE_BOOK}, {"bblack", BLACK_BOOK}});
  const std::string path = engine.Path(c.file);
  std::filesystem::remove(path);
  if (c.kind == PAGEMAP_LINK) {
    std::filesystem::create_symlink(PAGEMAP, path);
  } else {
    engine.Write_file(c.file, c.first_line);
    ASSERT_EQ(truncate(path.c_str(), SPARSE_BYTES), 0);
  }
  EXPECT_EQ(Started(engine), c.start_up);
  if (!c.command.empty()) Expect_command_output(c, Answer_to(engine, c.command));
  Quit(engine);

  // The file is left as it was; the book is untouched; belvane.tmp holds at most
  // the real line and the bound's worth of zero bytes.
  std::error_code error;
  if (c.kind == PAGEMAP_LINK) {
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)));
  } else {
    EXPECT_EQ(std::filesystem::file_size(path, error), static_cast<uintmax_t>(SPARSE_BYTES));
  }
  EXPECT_EQ(engine.Read_file("bwhite"), WHITE_BOOK);
  EXPECT_EQ(engine.Read_file("bblack"), BLACK_BOOK);
  if (engine.File_exists("belvane.tmp")) {
    EXPECT_LE(std::filesystem::file_size(engine.Path("belvane.tmp"), error),
              static_cast<uintmax_t>(PGN_LINE_SCAN_LIMIT) + c.first_line.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Endless_files, testing::ValuesIn(ENDLESS_CASES),
                         [](const testing::TestParamInfo<Endless_case>& info) {
                           return std::string(info.param.name);
                         });

// ------------------------------------------------ the bounds, to the byte

// Start-up over a belvane.ini whose last key ends at, or just past, the settings
// bound; zero bytes fill the file up to there, so they count as bytes read.
struct Settings_edge {
  const char* name;
  std::string tail;     // placed so that its last byte is the given byte of the file
  long last_byte;       // 1-based position of the tail's last byte
  std::string after;    // bytes after the tail
  bool cut_line;        // the bound line is printed
  int hash_mb;
};

TEST(Endless_bounds, SettingsReaderKeepsTheWordsWithinItsBound) {
  const Settings_edge cases[] = {
      {"key_ends_the_file_at_the_bound", "hash: 2", SETTINGS_READ_LIMIT, "", false, 2},
      {"separator_past_the_bound", "hash: 2", SETTINGS_READ_LIMIT, "\n", true, 2},
      // A value the bound cuts cannot be read: the reading ends, the setting stays.
      {"value_cut_by_the_bound", "hash: 2", SETTINGS_READ_LIMIT, "3", true, 1},
      {"key_past_the_bound", "x", SETTINGS_READ_LIMIT, " hash: 2\n", true, 1},
  };
  for (const Settings_edge& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string head = "log: off hash: 1 ";
    std::string text = head + std::string(static_cast<std::size_t>(c.last_byte) - head.size() - c.tail.size(), '\0') +
                       c.tail + c.after;
    ASSERT_EQ(text.size(), static_cast<std::size_t>(c.last_byte) + c.after.size());
    Engine_process engine({{"belvane.ini", text}, {"bwhite", WHITE_BOOK}, {"bblack", BLACK_BOOK}});
    EXPECT_EQ(Started(engine), c.cut_line ? With_first({SETTINGS_CUT}, Start_up(c.hash_mb)) : Start_up(c.hash_mb));
    Quit(engine);
    EXPECT_EQ(engine.Read_file("belvane.ini"), text);
  }
}

// Lines as long as the bounds allow still count; one character more stops the reading.
TEST(Endless_bounds, TestAndPgnLinesUpToTheBoundAreRead) {
  const std::string kings = "4k3/8/8/8/8/8/8/4K3 w\n";
  const std::string game = "[Result \"1-0\"]\n1. e4 e5 1-0\n";
  struct Line_edge {
    long length;
    bool cut;
  };
  for (const Line_edge& edge : {Line_edge{TEST_LINE_SCAN_LIMIT, false}, Line_edge{TEST_LINE_SCAN_LIMIT + 1, true}}) {
    SCOPED_TRACE(edge.length);
    // An overlong line that ends within the bound is cut to the line buffer.
    const std::string long_line(static_cast<std::size_t>(edge.length), 'a');
    Engine_process engine({{"belvane.ini", "log: off hash: 1\n"}, {"p.epd", long_line + "\r\n" + kings}});
    Started(engine);
    const Lines out = Answer_to(engine, "perfttest p.epd");
    const std::string refused = "Bad test position (not 8 x 8 squares): " + std::string(TEST_LINE_SIZE - 1, 'a');
    if (edge.cut) {
      EXPECT_EQ(out, (Lines{"PerftTest: p.epd", Test_line_cut("p.epd"), "Perft -  done"}));
    } else {
      ASSERT_GE(out.size(), 10u);
      EXPECT_EQ(out[1], refused);
      EXPECT_EQ(out[2].rfind("1 5  5  time: ", 0), 0u) << out[2];
      EXPECT_EQ(out.back(), "Perft -  done");
    }
    Quit(engine);
  }
  for (const Line_edge& edge : {Line_edge{PGN_LINE_SCAN_LIMIT, false}, Line_edge{PGN_LINE_SCAN_LIMIT + 1, true}}) {
    SCOPED_TRACE(edge.length);
    // A comment as long as the line may be, on a line of its own before the game.
    const std::string comment = "{" + std::string(static_cast<std::size_t>(edge.length) - 2, 'a') + "}";
    Engine_process engine({{"belvane.ini", "log: off hash: 1\n"}, {"g.pgn", comment + "\n" + game}});
    Started(engine);
    EXPECT_EQ(Answer_to(engine, "createbook g.pgn"),
              (Lines{"Creating BOOK!", edge.cut ? Pgn_line_cut("g.pgn") : "Done"}));
    EXPECT_EQ(engine.Read_file("bwhite"), edge.cut ? "" : "\ne2e4e7e5\n");
    Quit(engine);
  }
}

}  // namespace
