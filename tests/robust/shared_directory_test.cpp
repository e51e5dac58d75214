// Engines that share one working directory, as under xboard when both players
// are this engine with one -fd and -sd: two book builds at once, and start-ups
// at once that all find belvane.ini missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "driver/settings.h"
#include "tests/robust/fuzz_support.h"
#include "tests/robust/robust_session.h"
#include "tests/support/book_build_watch.h"
#include "tests/support/engine_process.h"
#include "tests/support/temp_directory.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int ANSWER_MS = 60000;  // hang detector only
const char* const INI = "log: off hash: 1\n";
const char* const WHITE_BOOK = "e2e4e7e5\n";
const char* const BLACK_BOOK = "e2e4c7c5\n";
const std::string REFUSAL = "Another book build is running in this directory: createbook refused";
const Lines DONE = {"Creating BOOK!", "Done"};
const Lines REFUSED = {"Creating BOOK!", REFUSAL};

// Every line a build adds can be told from the other build's, and a build
// takes a good part of a second.
const std::string PGN_A = Long_game_collection("d4 d5 c4", 12000);
const std::string PGN_B = Long_game_collection("e4 e5 Nf3", 12000);

// The settings, both books and both collections, in the directory the engines share.
void Write_shared_files(Engine_process& engine) {
  engine.Write_file("belvane.ini", INI);
  engine.Write_file("bwhite", WHITE_BOOK);
  engine.Write_file("bblack", BLACK_BOOK);
  engine.Write_file("a.pgn", PGN_A);
  engine.Write_file("b.pgn", PGN_B);
}

bool Start_engine(Engine_process& engine) {
  if (!engine.Start()) return false;
  bool complete = false;
  engine.Read_start_up(&complete, Fuzz_timeout_ms(ANSWER_MS));
  return complete;
}

// What a build of the collection adds to the two books when it runs alone.
struct Additions {
  std::string white;
  std::string black;
};

Additions Alone(const std::string& pgn) {
  Engine_process engine({{"belvane.ini", INI}, {"bwhite", ""}, {"bblack", ""}, {"games.pgn", pgn}});
  EXPECT_TRUE(Start_engine(engine));
  engine.Send("createbook games.pgn");
  bool complete = false;
  EXPECT_EQ(engine.Lines_before_protover_answer(&complete, Fuzz_timeout_ms(ANSWER_MS)), DONE);
  EXPECT_TRUE(complete);
  return {engine.Read_file("bwhite"), engine.Read_file("bblack")};
}

// Both engines sent "createbook" at the same moment, each on its own
// collection: one builds, or both in turn; a refused one changes nothing.
TEST(Shared_directory, SecondBookBuildIsRefusedAndTheBooksHoldExactlyTheBuildsThatWereDone) {
  const Additions a = Alone(PGN_A);
  const Additions b = Alone(PGN_B);
  ASSERT_NE(a.white, b.white);
  int refusals = 0;
  constexpr int ROUNDS = 4;
  for (int round = 0; round < ROUNDS; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Temp_directory dir("shared");
    Engine_process first(SHARED_DIRECTORY, dir.Path());
    Write_shared_files(first);
    // From the second round on, a belvane.tmp of an earlier build lies there.
    if (round > 0) first.Write_file("belvane.tmp", "w 1. e4 e5 1-0\n");
    Engine_process second(SHARED_DIRECTORY, dir.Path());
    ASSERT_TRUE(Start_engine(first)) << first.All_output();
    ASSERT_TRUE(Start_engine(second)) << second.All_output();

    // Alternate which one is sent its command first.
    Engine_process& early = round % 2 == 0 ? first : second;
    Engine_process& late = round % 2 == 0 ? second : first;
    ASSERT_TRUE(early.Send("createbook a.pgn"));
    ASSERT_TRUE(late.Send("createbook b.pgn"));
    bool complete = false;
    const Lines early_out = early.Lines_before_protover_answer(&complete, Fuzz_timeout_ms(ANSWER_MS));
    ASSERT_TRUE(complete) << early.All_output();
    const Lines late_out = late.Lines_before_protover_answer(&complete, Fuzz_timeout_ms(ANSWER_MS));
    ASSERT_TRUE(complete) << late.All_output();
    EXPECT_TRUE(early_out == DONE || early_out == REFUSED) << testing::PrintToString(early_out);
    EXPECT_TRUE(late_out == DONE || late_out == REFUSED) << testing::PrintToString(late_out);
    const bool a_done = early_out == DONE;
    const bool b_done = late_out == DONE;
    EXPECT_TRUE(a_done || b_done);
    refusals += !a_done + !b_done;

    const std::string white = first.Read_file("bwhite");
    const std::string black = first.Read_file("bblack");
    if (a_done && b_done) {
      // One after the other, in either order, each addition whole.
      EXPECT_TRUE(white == WHITE_BOOK + a.white + b.white || white == WHITE_BOOK + b.white + a.white);
      EXPECT_TRUE(black == BLACK_BOOK + a.black + b.black || black == BLACK_BOOK + b.black + a.black);
    } else {
      EXPECT_EQ(white, WHITE_BOOK + (a_done ? a.white : b.white));
      EXPECT_EQ(black, BLACK_BOOK + (a_done ? a.black : b.black));
    }
    for (Engine_process* engine : {&first, &second}) {
      engine->Send("quit");
      EXPECT_EQ(engine->Wait_exit(Fuzz_timeout_ms(ANSWER_MS)), 0);
      EXPECT_EQ(engine->Error_output(), "");
    }
  }
  // Builds of this size overlap when sent at once: some must have been refused.
  EXPECT_GT(refusals, 0);
}

// A lock held on belvane.tmp, as a build in progress holds it: the build is
// refused at once and no file changes, the intermediate file included.
TEST(Shared_directory, LockedIntermediateFileRefusesTheBuild) {
  Engine_process engine({{"belvane.ini", INI}, {"bwhite", WHITE_BOOK}, {"bblack", BLACK_BOOK},
                         {"games.pgn", "[Result \"1-0\"]\n1. d4 d5 1-0\n"}, {"belvane.tmp", "w 1. e4 e5 1-0\n"}});
  const int fd = open(engine.Path("belvane.tmp").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  ASSERT_TRUE(Start_engine(engine)) << engine.All_output();
  engine.Send("createbook games.pgn");
  bool complete = false;
  EXPECT_EQ(engine.Lines_before_protover_answer(&complete, Fuzz_timeout_ms(ANSWER_MS)), REFUSED);
  EXPECT_TRUE(complete);
  EXPECT_EQ(engine.Read_file("belvane.tmp"), "w 1. e4 e5 1-0\n");
  EXPECT_EQ(engine.Read_file("bwhite"), WHITE_BOOK);
  EXPECT_EQ(engine.Read_file("bblack"), BLACK_BOOK);

  // Once the lock is gone, the next build runs.
  close(fd);
  engine.Send("createbook games.pgn");
  EXPECT_EQ(engine.Lines_before_protover_answer(&complete, Fuzz_timeout_ms(ANSWER_MS)), DONE);
  EXPECT_EQ(engine.Read_file("bwhite"), std::string(WHITE_BOOK) + "\nd2d4d7d5\n");
  engine.Send("quit");
  EXPECT_EQ(engine.Wait_exit(Fuzz_timeout_ms(ANSWER_MS)), 0);
}

// Stops the engine in the middle of its build, which holds its locks until it
// ends: at the new white book in the directory, seen from outside. False when
// the build was over before it could be stopped.
bool Stop_in_the_middle(Engine_process& engine, const std::string& book_directory) {
  if (!Wait_for([&] { return !New_book_files(book_directory, "bwhite").empty(); }, Fuzz_timeout_ms(ANSWER_MS))) {
    return false;
  }
  const std::vector<std::string> files = New_book_files(book_directory, "bwhite");
  if (files.empty() || !engine.Send_signal(SIGSTOP)) return false;
  if (!Wait_stopped(Pid_of_new_book_file(files[0]), Fuzz_timeout_ms(ANSWER_MS))) return false;
  // The new book goes only with its rename: still there, the build is not over.
  return !New_book_files(book_directory, "bwhite").empty();
}

Lines Answer(Engine_process& engine) { return Lines_before_answer(engine, ANSWER_MS); }

void Quit(Engine_process& engine) { Expect_clean_quit(engine, ANSWER_MS); }

enum Tmp_change { TMP_REMOVED, TMP_RENAMED, TMP_RENAMED_AND_MADE_AGAIN };

// belvane.tmp taken away while a build runs: the lock stays with the build,
// a second build is refused, and the books hold the first build exactly once.
TEST(Shared_directory, LockOutlivesTheIntermediateFileRemovedOrRenamed) {
  const Additions a = Alone(PGN_A);
  struct Case {
    const char* name;
    Tmp_change change;
  };
  const Case cases[] = {
      {"removed", TMP_REMOVED}, {"renamed", TMP_RENAMED}, {"renamed and made again", TMP_RENAMED_AND_MADE_AGAIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Temp_directory dir("shared");
    Engine_process first(SHARED_DIRECTORY, dir.Path());
    Write_shared_files(first);
    Engine_process second(SHARED_DIRECTORY, dir.Path());
    ASSERT_TRUE(Start_engine(first)) << first.All_output();
    ASSERT_TRUE(Start_engine(second)) << second.All_output();

    ASSERT_TRUE(first.Send("createbook a.pgn"));
    ASSERT_TRUE(Stop_in_the_middle(first, dir.Path()));
    if (c.change == TMP_REMOVED) {
      ASSERT_TRUE(std::filesystem::remove(first.Path("belvane.tmp")));
    } else {
      std::filesystem::rename(first.Path("belvane.tmp"), first.Path("old.tmp"));
      if (c.change == TMP_RENAMED_AND_MADE_AGAIN) first.Write_file("belvane.tmp", "");
    }
    ASSERT_TRUE(second.Send("createbook b.pgn"));
    EXPECT_EQ(Answer(second), REFUSED);
    // The refused build made no file of its own.
    EXPECT_EQ(first.File_exists("belvane.tmp"), c.change == TMP_RENAMED_AND_MADE_AGAIN);
    ASSERT_TRUE(first.Send_signal(SIGCONT));
    EXPECT_EQ(Answer(first), DONE);
    EXPECT_EQ(first.Read_file("bwhite"), WHITE_BOOK + a.white);
    EXPECT_EQ(first.Read_file("bblack"), BLACK_BOOK + a.black);
    Quit(first);
    Quit(second);
  }
}

// Books shared by link between directories, as engines with several working
// directories may keep one book: a build through the links locks the
// directory the books are in, so builds in the other directories, and in that
// one, are refused; the books get its lines once and stay where they are.
TEST(Shared_directory, BooksSharedByLinkAreHeldAgainstBuildsInEveryDirectory) {
  const Additions a = Alone(PGN_A);
  const Temp_directory store("store");
  std::ofstream(store.File("bwhite"), std::ios::binary) << WHITE_BOOK;
  std::ofstream(store.File("bblack"), std::ios::binary) << BLACK_BOOK;
  const std::map<std::string, std::string> files = {{"belvane.ini", INI}, {"a.pgn", PGN_A}, {"b.pgn", PGN_B}};
  Engine_process first(files);
  Engine_process second(files);
  for (Engine_process* engine : {&first, &second}) {
    std::filesystem::create_symlink(store.File("bwhite"), engine->Path("bwhite"));
    std::filesystem::create_symlink(store.File("bblack"), engine->Path("bblack"));
  }
  Engine_process in_store(SHARED_DIRECTORY, store.Path());
  std::ofstream(store.File("belvane.ini"), std::ios::binary) << INI;
  std::ofstream(store.File("b.pgn"), std::ios::binary) << PGN_B;
  for (Engine_process* engine : {&first, &second, &in_store}) {
    ASSERT_TRUE(Start_engine(*engine)) << engine->All_output();
  }

  ASSERT_TRUE(first.Send("createbook a.pgn"));
  ASSERT_TRUE(Stop_in_the_middle(first, store.Path()));
  second.Send("createbook b.pgn");
  EXPECT_EQ(Answer(second),
            (Lines{"Creating BOOK!", "Another book build is running in the directory of bwhite: createbook refused"}));
  in_store.Send("createbook b.pgn");
  EXPECT_EQ(Answer(in_store), REFUSED);
  ASSERT_TRUE(first.Send_signal(SIGCONT));
  EXPECT_EQ(Answer(first), DONE);

  EXPECT_EQ(first.Read_file("bwhite"), WHITE_BOOK + a.white);
  EXPECT_EQ(first.Read_file("bblack"), BLACK_BOOK + a.black);
  for (Engine_process* engine : {&first, &second}) {
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(engine->Path("bwhite"))));
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(engine->Path("bblack"))));
  }
  EXPECT_FALSE(second.File_exists("belvane.tmp"));
  EXPECT_FALSE(in_store.File_exists("belvane.tmp"));
  EXPECT_EQ(Directory_names(store.Path()), (std::set<std::string>{"b.pgn", "bblack", "belvane.ini", "bwhite"}));
  for (Engine_process* engine : {&first, &second, &in_store}) Quit(*engine);
}

// Two engines started at once in a directory without belvane.ini: one of them
// writes the default file, which holds its text once.
TEST(Shared_directory, EnginesStartedAtOnceWriteTheDefaultSettingsOnce) {
  constexpr int TRIES = 30;
  for (int i = 0; i < TRIES; ++i) {
    SCOPED_TRACE("try " + std::to_string(i));
    const Temp_directory dir("shared");
    Engine_process first(SHARED_DIRECTORY, dir.Path());
    Engine_process second(SHARED_DIRECTORY, dir.Path());
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    for (Engine_process* engine : {&first, &second}) {
      bool complete = false;
      engine->Read_start_up(&complete, Fuzz_timeout_ms(ANSWER_MS));
      EXPECT_TRUE(complete) << engine->All_output();
      engine->Send("quit");
      EXPECT_EQ(engine->Wait_exit(Fuzz_timeout_ms(ANSWER_MS)), 0);
    }
    ASSERT_EQ(first.Read_file("belvane.ini"), DEFAULT_SETTINGS_TEXT);
  }
}

// A file that someone else is filling (it holds the lock) is left to them.
TEST(Shared_directory, LockedEmptySettingsFileIsLeftToItsWriter) {
  Engine_process engine({{"belvane.ini", ""}, {"bwhite", WHITE_BOOK}, {"bblack", BLACK_BOOK}});
  const int fd = open(engine.Path("belvane.ini").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  ASSERT_TRUE(Start_engine(engine)) << engine.All_output();
  engine.Send("quit");
  EXPECT_EQ(engine.Wait_exit(Fuzz_timeout_ms(ANSWER_MS)), 0);
  close(fd);
  EXPECT_EQ(engine.Read_file("belvane.ini"), "");
  EXPECT_EQ(engine.All_output().find("Can not open Belvane.ini file!"), 0u);
}

}  // namespace
