// "createbook" ended by a signal, as a user ends a long build (the engine
// ignores SIGINT), at moments seen in its directory: before the new books are
// begun, as soon as they are, and when they are half written. Each book is
// then as it was before or as a whole build leaves it, and the next build adds
// exactly one build's worth, whatever the killed one left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/book_build_watch.h"
#include "tests/support/engine_process.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int ANSWER_MS = 120000;  // hang detector only, the sanitizer build's too
constexpr int GAMES = 60000;       // a build of a few tenths of a second
constexpr int ATTEMPTS = 3;        // a kill that lands later than the moment aimed at is tried again
constexpr long FIRST_FLUSH = 4096;  // belvane.tmp has begun to be written

const char* const INI = "hash: 1\nlog: off\n";
const std::string PGN = Long_game_collection("d4 d5 c4", GAMES);
const Lines DONE = {"Creating BOOK!", "Done"};

std::string Repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// Old lines enough that copying them into the new books takes a while too.
const std::string OLD_WHITE = Repeated("e2e4e7e5\n", 3000);
const std::string OLD_BLACK = Repeated("e2e4c7c5\n", 3000);

enum Moment { BEFORE_NEW_BOOKS, NEW_BOOKS_BEGUN, NEW_BOOKS_HALF_WRITTEN };

struct Kill_case {
  const char* name;
  int signal_number;
  Moment moment;
};

void PrintTo(const Kill_case& c, std::ostream* out) { *out << c.name; }

const Kill_case KILL_CASES[] = {
    {"kill_before_new_books", SIGKILL, BEFORE_NEW_BOOKS},
    {"kill_new_books_begun", SIGKILL, NEW_BOOKS_BEGUN},
    {"kill_new_books_half_written", SIGKILL, NEW_BOOKS_HALF_WRITTEN},
    {"term_before_new_books", SIGTERM, BEFORE_NEW_BOOKS},
    {"term_new_books_begun", SIGTERM, NEW_BOOKS_BEGUN},
    {"term_new_books_half_written", SIGTERM, NEW_BOOKS_HALF_WRITTEN},
    {"hup_before_new_books", SIGHUP, BEFORE_NEW_BOOKS},
    {"hup_new_books_begun", SIGHUP, NEW_BOOKS_BEGUN},
    {"hup_new_books_half_written", SIGHUP, NEW_BOOKS_HALF_WRITTEN},
};

bool Start_engine(Engine_process& engine, Lines* start_up = nullptr) {
  if (!engine.Start()) return false;
  bool complete = false;
  const Lines lines = engine.Read_start_up(&complete, ANSWER_MS);
  if (start_up != nullptr) *start_up = lines;
  return complete;
}

Lines Build(Engine_process& engine) {
  engine.Send("createbook games.pgn");
  bool complete = false;
  const Lines lines = engine.Lines_before_protover_answer(&complete, ANSWER_MS);
  EXPECT_TRUE(complete) << engine.All_output();
  return lines;
}

struct Books {
  std::string white;
  std::string black;
};

// What a whole build adds to each book.
const Books& Additions() {
  static const Books additions = [] {
    Engine_process engine({{"belvane.ini", INI}, {"games.pgn", PGN}, {"bwhite", OLD_WHITE}, {"bblack", OLD_BLACK}});
    EXPECT_TRUE(Start_engine(engine));
    EXPECT_EQ(Build(engine), DONE);
    const std::string white = engine.Read_file("bwhite");
    const std::string black = engine.Read_file("bblack");
    EXPECT_EQ(white.compare(0, OLD_WHITE.size(), OLD_WHITE), 0);
    EXPECT_EQ(black.compare(0, OLD_BLACK.size(), OLD_BLACK), 0);
    return Books{white.substr(OLD_WHITE.size()), black.substr(OLD_BLACK.size())};
  }();
  return additions;
}

long File_size(const Engine_process& engine, const std::string& name) {
  std::error_code missing;
  const std::uintmax_t size = std::filesystem::file_size(engine.Path(name), missing);
  return missing ? -1 : static_cast<long>(size);
}

// The white book has taken half of what the build adds.
long Half_written() { return static_cast<long>(OLD_WHITE.size() + Additions().white.size() / 2); }

// How much of the white book the build has written, in a new file beside it
// or in the book itself: -1 before it has begun.
long White_written(const Engine_process& engine) {
  const long in_place = File_size(engine, "bwhite");
  const long beside = New_book_size(engine.Directory(), "bwhite");
  return std::max(beside, in_place != static_cast<long>(OLD_WHITE.size()) ? in_place : -1L);
}

bool Reached(const Engine_process& engine, Moment moment) {
  switch (moment) {
    case BEFORE_NEW_BOOKS: return File_size(engine, "belvane.tmp") >= FIRST_FLUSH;
    case NEW_BOOKS_BEGUN: return White_written(engine) >= 0;
    default: return White_written(engine) >= Half_written();
  }
}

// Where the build was when it ended, told by what it left: the new books stay
// until they are renamed over the old ones.
bool Ended_at(const Engine_process& engine, Moment moment) {
  const std::string& dir = engine.Directory();
  const long white = New_book_size(dir, "bwhite");
  const long black = New_book_size(dir, "bblack");
  switch (moment) {
    case BEFORE_NEW_BOOKS: return white < 0 && black < 0;
    case NEW_BOOKS_BEGUN: return white >= 0 && white < Half_written();
    default: return white >= Half_written() && black >= 0;
  }
}

class Killed_build : public testing::TestWithParam<Kill_case> {
 protected:
  static void SetUpTestSuite() {
    // Signals that whoever ran the tests ignores would stay ignored in the engine.
    for (int signal_number : {SIGTERM, SIGHUP}) std::signal(signal_number, SIG_DFL);
    Additions();
  }
};

TEST_P(Killed_build, BooksAreBeforeOrAfterAndTheNextBuildAddsOneBuildsWorth) {
  const Kill_case& c = GetParam();
  const Books& added = Additions();
  ASSERT_FALSE(added.white.empty());
  ASSERT_FALSE(added.black.empty());
  bool aimed_moment_hit = false;
  for (int attempt = 0; attempt < ATTEMPTS && !aimed_moment_hit; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    Engine_process engine({{"belvane.ini", INI}, {"games.pgn", PGN}, {"bwhite", OLD_WHITE}, {"bblack", OLD_BLACK}});
    ASSERT_TRUE(Start_engine(engine)) << engine.All_output();
    ASSERT_TRUE(engine.Send("createbook games.pgn"));
    ASSERT_TRUE(Wait_for([&] { return Reached(engine, c.moment); }, ANSWER_MS)) << engine.All_output();
    ASSERT_TRUE(engine.Send_signal(c.signal_number));
    ASSERT_EQ(engine.Wait_exit(ANSWER_MS), 128 + c.signal_number);
    aimed_moment_hit = Ended_at(engine, c.moment);

    const std::string white = engine.Read_file("bwhite");
    const std::string black = engine.Read_file("bblack");
    EXPECT_TRUE(white == OLD_WHITE || white == OLD_WHITE + added.white) << white.size();
    EXPECT_TRUE(black == OLD_BLACK || black == OLD_BLACK + added.black) << black.size();

    // What the killed build left confuses neither the library nor the next build.
    Lines start_up;
    ASSERT_TRUE(Start_engine(engine, &start_up)) << engine.All_output();
    ASSERT_GE(start_up.size(), 2u);
    EXPECT_EQ(Lines(start_up.end() - 2, start_up.end()), (Lines{"Find library bwhite", "Find library bblack"}));
    EXPECT_EQ(Build(engine), DONE);
    EXPECT_EQ(engine.Read_file("bwhite"), white + added.white);
    EXPECT_EQ(engine.Read_file("bblack"), black + added.black);
    EXPECT_EQ(Directory_names(engine.Directory()),
              (std::set<std::string>{"belvane.ini", "belvane.tmp", "bblack", "bwhite", "games.pgn"}));
    engine.Send("quit");
    EXPECT_EQ(engine.Wait_exit(ANSWER_MS), 0);
    EXPECT_EQ(engine.Error_output(), "");
  }
  EXPECT_TRUE(aimed_moment_hit) << "every kill landed after the moment aimed at";
}

INSTANTIATE_TEST_SUITE_P(Signals, Killed_build, testing::ValuesIn(KILL_CASES),
                         [](const testing::TestParamInfo<Kill_case>& info) { return std::string(info.param.name); });

}  // namespace
