// Book builds whose rename of bblack fails after bwhite has been renamed, and
// one whose rename of bwhite fails, driven end to end: the build says which
// book failed and no "Done", neither book changes (bwhite is its very old file
// again), no file of the build is left beside them, and once the cause is
// gone the next build adds one build's worth. And a bwhite that no hard link
// can keep, which a copy keeps instead.
#include <gtest/gtest.h>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/book_build_watch.h"
#include "tests/support/book_games.h"
#include "tests/support/engine_process.h"
#include "tests/support/temp_directory.h"

namespace {

using Lines = std::vector<std::string>;

const char* const INI = "log: off\nhash: 1\n";
const Lines DONE = {"Creating BOOK!", "Done"};
const Lines BLACK_FAILED = {"Creating BOOK!", "Can't write library bblack"};
const std::set<std::string> BUILD_FILES = {"belvane.ini", "belvane.tmp", "bblack", "bwhite", "games.pgn"};

// Users of no account on the machine: the engine runs as the first, and the
// second owns a book.
constexpr uid_t BUILDER = 61101;
constexpr uid_t OTHER_USER = 61102;

// The step that makes the engine the builder; the engine's directory is
// entered as root first, so the user needs no way to it.
bool Become_builder() { return setgroups(0, nullptr) == 0 && setgid(BUILDER) == 0 && setuid(BUILDER) == 0; }

enum Start_result { STARTED, STEP_REFUSED, START_FAILED };

// Starts the engine and reads its start-up; STEP_REFUSED when the system did
// not allow the step before it.
Start_result Start(Engine_process& engine) {
  if (!engine.Start()) return START_FAILED;
  bool complete = false;
  engine.Read_start_up(&complete);
  if (complete) return STARTED;
  return engine.Wait_exit() == Engine_process::STEP_FAILED ? STEP_REFUSED : START_FAILED;
}

Lines Build(Engine_process& engine) {
  engine.Send("createbook games.pgn");
  bool complete = false;
  const Lines lines = engine.Lines_before_protover_answer(&complete);
  EXPECT_TRUE(complete) << engine.All_output() << engine.Error_output();
  return lines;
}

void Quit(Engine_process& engine) {
  engine.Send("quit");
  EXPECT_EQ(engine.Wait_exit(), 0) << engine.Error_output();
  EXPECT_EQ(engine.Error_output(), "");
}

ino_t Inode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Started again without the cause of the failure, the engine builds both books.
void Expect_next_build_adds_one_builds_worth(Engine_process& engine) {
  engine.Before_start(nullptr);
  ASSERT_EQ(Start(engine), STARTED) << engine.All_output();
  EXPECT_EQ(Build(engine), DONE);
  EXPECT_EQ(engine.Read_file("bwhite"), OLD_WHITE + WHITE_ADDED);
  EXPECT_EQ(engine.Read_file("bblack"), OLD_BLACK + BLACK_ADDED);
  EXPECT_EQ(Directory_names(engine.Directory()), BUILD_FILES);
  Quit(engine);
}

// The settings, the games and the old books, in a directory the engine did not make.
void Write_build_files(const Engine_process& engine) {
  engine.Write_file("belvane.ini", INI);
  engine.Write_file("games.pgn", GAMES_PGN);
  engine.Write_file("bwhite", OLD_WHITE);
  engine.Write_file("bblack", OLD_BLACK);
}

// A directory anyone may write in, with the sticky bit (as /tmp): only a
// file's owner may rename over it. The engine runs as a user who owns bwhite
// and may write bblack, which belongs to another user: bwhite's rename is
// allowed, bblack's refused.
TEST(Failed_renames, BookOfAnotherUserInAStickyDirectoryPutsTheFirstBookBack) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run the engine as another user";
  const Temp_directory sticky("sticky");
  ASSERT_EQ(chmod(sticky.Path().c_str(), 01777), 0);
  Engine_process engine(SHARED_DIRECTORY, sticky.Path());
  Write_build_files(engine);
  ASSERT_EQ(chown(engine.Path("bwhite").c_str(), BUILDER, BUILDER), 0);
  ASSERT_EQ(chown(engine.Path("bblack").c_str(), OTHER_USER, OTHER_USER), 0);
  ASSERT_EQ(chmod(engine.Path("bblack").c_str(), 0666), 0);
  const ino_t white_inode = Inode(engine.Path("bwhite"));
  engine.Before_start(Become_builder);
  ASSERT_EQ(Start(engine), STARTED) << engine.All_output() << engine.Error_output();

  EXPECT_EQ(Build(engine), BLACK_FAILED);
  EXPECT_EQ(engine.Read_file("bwhite"), OLD_WHITE);
  EXPECT_EQ(Inode(engine.Path("bwhite")), white_inode);
  EXPECT_EQ(engine.Read_file("bblack"), OLD_BLACK);
  EXPECT_EQ(Directory_names(engine.Directory()), BUILD_FILES);
  Quit(engine);

  ASSERT_EQ(chown(engine.Path("bblack").c_str(), BUILDER, BUILDER), 0);
  Expect_next_build_adds_one_builds_worth(engine);
}

// bblack is a mount point (another file bound over it, in a mount namespace of
// the engine's own): no rename can replace it.
TEST(Failed_renames, BookThatIsAMountPointPutsTheFirstBookBack) {
  const Temp_directory elsewhere("mounted");
  const std::string bound = elsewhere.File("bound");
  Engine_process engine({{"belvane.ini", INI}, {"games.pgn", GAMES_PGN}, {"bwhite", OLD_WHITE}, {"bblack", OLD_BLACK}});
  std::ofstream(bound, std::ios::binary) << OLD_BLACK;
  const ino_t white_inode = Inode(engine.Path("bwhite"));
  engine.Before_start([bound] {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(bound.c_str(), "bblack", nullptr, MS_BIND, nullptr) == 0;
  });
  const Start_result started = Start(engine);
  if (started == STEP_REFUSED) GTEST_SKIP() << "this system lets no test mount a file over another";
  ASSERT_EQ(started, STARTED) << engine.All_output() << engine.Error_output();

  EXPECT_EQ(Build(engine), BLACK_FAILED);
  Quit(engine);
  EXPECT_EQ(engine.Read_file("bwhite"), OLD_WHITE);
  EXPECT_EQ(Inode(engine.Path("bwhite")), white_inode);
  EXPECT_EQ(engine.Read_file("bblack"), OLD_BLACK);
  std::ifstream bound_file(bound, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bound_file), std::istreambuf_iterator<char>()), OLD_BLACK);
  EXPECT_EQ(Directory_names(engine.Directory()), BUILD_FILES);
  EXPECT_EQ(Directory_names(elsewhere.Path()), std::set<std::string>{"bound"});

  Expect_next_build_adds_one_builds_worth(engine);
}

// The names in the engine's directory with the bytes of the books, and the
// very file under bwhite.
struct Directory_state {
  std::set<std::string> names;
  std::string white;
  std::string black;
  ino_t white_inode;

  bool operator==(const Directory_state& other) const {
    return names == other.names && white == other.white && black == other.black && white_inode == other.white_inode;
  }
};

void PrintTo(const Directory_state& state, std::ostream* out) {
  for (const std::string& name : state.names) *out << name << " ";
  *out << "| bwhite " << state.white.size() << " bytes, inode " << state.white_inode << " | bblack "
       << state.black.size() << " bytes";
}

Directory_state State_of(const Engine_process& engine) {
  return {Directory_names(engine.Directory()), engine.Read_file("bwhite"), engine.Read_file("bblack"),
          Inode(engine.Path("bwhite"))};
}

// A sticky directory anyone may write in, where bwhite belongs to another
// user and anyone may write it. The engine, a third user, may link it and
// not rename over it, and a link it made there it could not remove again:
// bwhite's rename fails, and the directory stays as it was, each try.
TEST(Failed_renames, BookOfAnotherUserInAStickyDirectoryLeavesTheDirectoryAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run the engine as another user";
  const Temp_directory sticky("sticky");
  ASSERT_EQ(chmod(sticky.Path().c_str(), 01777), 0);
  Engine_process engine(SHARED_DIRECTORY, sticky.Path());
  Write_build_files(engine);
  engine.Write_file("belvane.tmp", "");
  ASSERT_EQ(chown(engine.Path("belvane.tmp").c_str(), BUILDER, BUILDER), 0);
  ASSERT_EQ(chown(engine.Path("bwhite").c_str(), OTHER_USER, OTHER_USER), 0);
  ASSERT_EQ(chmod(engine.Path("bwhite").c_str(), 0666), 0);
  ASSERT_EQ(chown(engine.Path("bblack").c_str(), BUILDER, BUILDER), 0);
  const Directory_state before = State_of(engine);
  engine.Before_start(Become_builder);
  ASSERT_EQ(Start(engine), STARTED) << engine.All_output() << engine.Error_output();

  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    EXPECT_EQ(Build(engine), (Lines{"Creating BOOK!", "Can't write library bwhite"}));
    EXPECT_EQ(State_of(engine), before);
  }
  Quit(engine);
}

// bwhite with as many hard links as its file system allows: the second name
// that keeps the old bwhite until bblack is renamed is a copy, and the build
// replaces both books. The other names keep the old file.
TEST(Failed_renames, BookThatCannotGetAHardLinkIsKeptAsACopyAndBuilt) {
  constexpr int MOST_LINKS_TRIED = 100000;  // ext4 allows 65000 links to a file
  Engine_process engine({{"belvane.ini", INI}, {"games.pgn", GAMES_PGN}, {"bwhite", OLD_WHITE}, {"bblack", OLD_BLACK}});
  const Temp_directory links("links");
  const std::string white = engine.Path("bwhite");
  int made = 0;
  while (made < MOST_LINKS_TRIED && link(white.c_str(), links.File(std::to_string(made)).c_str()) == 0) ++made;
  if (made == MOST_LINKS_TRIED) GTEST_SKIP() << "this file system takes more links to a file than the test makes";
  ASSERT_EQ(errno, EMLINK);
  ASSERT_EQ(Start(engine), STARTED) << engine.All_output();

  EXPECT_EQ(Build(engine), DONE);
  EXPECT_EQ(engine.Read_file("bwhite"), OLD_WHITE + WHITE_ADDED);
  EXPECT_EQ(engine.Read_file("bblack"), OLD_BLACK + BLACK_ADDED);
  EXPECT_EQ(Directory_names(engine.Directory()), BUILD_FILES);
  std::ifstream other_name(links.File("0"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other_name), std::istreambuf_iterator<char>()), OLD_WHITE);
  Quit(engine);
}

}  // namespace
