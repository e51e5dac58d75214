// The moments of a book build that no outside watcher can catch, reached
// through the builder's test hooks: between the renames of the two books,
// between finding the books and locking their directories, and the link that
// keeps the old bwhite. A signal between the renames ends the build only once
// both books are new; a second rename that fails puts the first book back,
// from a copy where no link could be made; a build that finishes in the books'
// directory before the lock keeps its lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "book/book_builder.h"
#include "platform/replaced_file.h"
#include "tests/book/book_fixture.h"
#include "tests/support/book_build_watch.h"
#include "tests/support/book_games.h"
#include "tests/support/engine_process.h"
#include "tests/support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

const std::string DONE = "Creating BOOK!\nDone\n";
const std::string BLACK_FAILED = "Creating BOOK!\nCan't write library bblack\n";
const std::set<std::string> BUILD_FILES = {"belvane.tmp", "bblack", "bwhite", "games.pgn"};

// What the hooks do; plain function pointers cannot carry it themselves.
std::function<void()> between_renames;
std::function<void()> books_found;
// The answer of the file system to each link the build asks for: 0 makes
// it, an errno refuses it.
int link_refusal;
int links_asked;

class Book_renames : public Book_test {
 protected:
  void SetUp() override {
    Book_test::SetUp();
    between_renames_hook = [] { between_renames(); };
    books_found_hook = [] { books_found(); };
    second_name_link_hook = [](int directory, const char* name, const char* second_name) {
      ++links_asked;
      if (link_refusal == 0) return linkat(directory, name, directory, second_name, 0);
      errno = link_refusal;
      return -1;
    };
    between_renames = [] {};
    books_found = [] {};
    link_refusal = 0;
    links_asked = 0;
  }
  void TearDown() override {
    between_renames_hook = nullptr;
    books_found_hook = nullptr;
    second_name_link_hook = nullptr;
    between_renames = nullptr;
    books_found = nullptr;
    Book_test::TearDown();
  }

  static std::string Build() {
    return Output_of([] { Create_book("games.pgn"); });
  }
  static void Write_build_files() {
    Write_file("games.pgn", GAMES_PGN);
    Write_file("bwhite", OLD_WHITE);
    Write_file("bblack", OLD_BLACK);
  }
};

// The files beside a book that a build in this process makes.
std::string Own_file_name(const std::string& book, const char* suffix) {
  return book + ".belvane-" + std::to_string(getpid()) + suffix;
}
std::string New_file_name(const std::string& book) { return Own_file_name(book, ".new"); }
std::string Second_name(const std::string& book) { return Own_file_name(book, ".old"); }

// Makes bblack a directory between the renames, which no rename can replace,
// and undoes that once the build is over, if it came so far.
void Make_black_a_directory() {
  fs::rename("bblack", "bblack.aside");
  fs::create_directory("bblack");
  std::ofstream("bblack/inside");
}
void Black_a_file_again() {
  if (!fs::is_directory("bblack")) return;
  fs::remove_all("bblack");
  fs::rename("bblack.aside", "bblack");
}

ino_t Inode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The immutable flag of a directory, as chattr sets it: in it no name can be
// made, removed or renamed, by root too.
bool Set_immutable(const std::string& directory, bool immutable) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

// The flag on a directory for the object's life at most, so that it can be removed.
class Immutable_while_held {
 public:
  explicit Immutable_while_held(const std::string& directory) : directory_(directory) {}
  ~Immutable_while_held() { Release(); }
  Immutable_while_held(const Immutable_while_held&) = delete;
  Immutable_while_held& operator=(const Immutable_while_held&) = delete;

  bool Set() { return set_ = Set_immutable(directory_, true); }
  void Release() {
    if (set_) Set_immutable(directory_, false);
    set_ = false;
  }

 private:
  std::string directory_;
  bool set_ = false;
};

// Whether this system lets the tests make a directory immutable (it takes
// root, or CAP_LINUX_IMMUTABLE, and a file system that keeps the flag).
bool Immutable_directories_available() {
  const Temp_directory probe("immutable");
  Immutable_while_held flag(probe.Path());
  return flag.Set();
}

struct Signal_case {
  const char* name;
  int signal_number;
};

// Signals from a user, a front end, the kernel under a CPU-time limit, a
// timer, a power supply, and the real-time ones, each sent to the engine
// right after bwhite was renamed: it must end only once bblack is renamed too
// and the second name of the old bwhite is gone.
TEST_F(Book_renames, SignalBetweenTheRenamesEndsTheBuildOnceBothBooksAreNew) {
  const Signal_case cases[] = {
      {"TERM", SIGTERM},     {"HUP", SIGHUP},   {"QUIT", SIGQUIT},     {"USR1", SIGUSR1},
      {"XCPU", SIGXCPU},     {"PWR", SIGPWR},   {"VTALRM", SIGVTALRM}, {"PROF", SIGPROF},
      {"IO", SIGIO},         {"SYS", SIGSYS},   {"STKFLT", SIGSTKFLT}, {"ALRM", SIGALRM},
      {"RTMIN", SIGRTMIN},   {"RTMAX", SIGRTMAX},
  };
  for (const Signal_case& c : cases) {
    SCOPED_TRACE(c.name);
    const Temp_directory dir("renames");
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    Write_build_files();
    static int signal_number;
    signal_number = c.signal_number;
    between_renames = [] { kill(getpid(), signal_number); };
    EXPECT_EXIT(
        {
          std::signal(signal_number, SIG_DFL);
          if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(2);
          Create_book("games.pgn");
          _exit(0);
        },
        testing::KilledBySignal(c.signal_number), "");
    EXPECT_EQ(Read_file("bwhite"), OLD_WHITE + WHITE_ADDED);
    EXPECT_EQ(Read_file("bblack"), OLD_BLACK + BLACK_ADDED);
    EXPECT_EQ(Directory_names("."), BUILD_FILES);
    ASSERT_EQ(chdir("/"), 0);
  }
}

// bblack that can no longer be renamed over once bwhite has been: a
// directory now stands under its name. bwhite gets its old file back, the very
// one, and the next build adds one build's worth to each book.
TEST_F(Book_renames, SecondRenameThatFailsPutsTheFirstBookBack) {
  Write_build_files();
  const ino_t white_inode = Inode("bwhite");
  between_renames = Make_black_a_directory;
  EXPECT_EQ(Build(), BLACK_FAILED);
  EXPECT_EQ(Read_file("bwhite"), OLD_WHITE);
  EXPECT_EQ(Inode("bwhite"), white_inode);
  Black_a_file_again();
  EXPECT_EQ(Read_file("bblack"), OLD_BLACK);
  EXPECT_EQ(Directory_names("."), BUILD_FILES);

  between_renames = [] {};
  EXPECT_EQ(Build(), DONE);
  EXPECT_EQ(Read_file("bwhite"), OLD_WHITE + WHITE_ADDED);
  EXPECT_EQ(Read_file("bblack"), OLD_BLACK + BLACK_ADDED);
}

// bblack's directory made immutable between the renames, bblack being a link
// into it: bwhite, in the working directory, is put back. bblack's new file
// cannot be removed there; the next build removes it.
TEST_F(Book_renames, SecondBooksDirectoryMadeImmutableBetweenTheRenamesPutsTheFirstBookBack) {
  if (!Immutable_directories_available()) GTEST_SKIP() << "directories cannot be made immutable here";
  const Temp_directory store("store");
  Write_file("games.pgn", GAMES_PGN);
  Write_file("bwhite", OLD_WHITE);
  Write_file(store.File("bblack"), OLD_BLACK);
  fs::create_symlink(store.File("bblack"), "bblack");
  const ino_t white_inode = Inode("bwhite");
  Immutable_while_held flag(store.Path());
  between_renames = [&] { EXPECT_TRUE(flag.Set()); };
  EXPECT_EQ(Build(), BLACK_FAILED);
  flag.Release();
  EXPECT_EQ(Read_file("bwhite"), OLD_WHITE);
  EXPECT_EQ(Inode("bwhite"), white_inode);
  EXPECT_EQ(Read_file(store.File("bblack")), OLD_BLACK);
  EXPECT_EQ(Directory_names("."), BUILD_FILES);
  EXPECT_EQ(Directory_names(store.Path()), (std::set<std::string>{"bblack", New_file_name("bblack")}));

  between_renames = [] {};
  EXPECT_EQ(Build(), DONE);
  EXPECT_EQ(Read_file("bwhite"), OLD_WHITE + WHITE_ADDED);
  EXPECT_EQ(Read_file(store.File("bblack")), OLD_BLACK + BLACK_ADDED);
  EXPECT_EQ(Directory_names(store.Path()), std::set<std::string>{"bblack"});
}

// The one directory of both books made immutable between the renames: bwhite
// cannot be put back either. The line says so; the old bwhite stays beside it,
// and bblack's new file too, until the next build, which removes them: bwhite
// holds every line of its old file.
TEST_F(Book_renames, FirstBookThatCannotBePutBackIsSaid) {
  if (!Immutable_directories_available()) GTEST_SKIP() << "directories cannot be made immutable here";
  Write_build_files();
  const std::string kept = Second_name("bwhite");
  Immutable_while_held flag(".");
  between_renames = [&] { EXPECT_TRUE(flag.Set()); };
  EXPECT_EQ(Build(), "Creating BOOK!\nCan't write library bblack, and the old bwhite could not be put back: "
                     "bwhite holds this build's lines\n");
  flag.Release();
  EXPECT_EQ(Read_file("bwhite"), OLD_WHITE + WHITE_ADDED);
  EXPECT_EQ(Read_file("bblack"), OLD_BLACK);
  EXPECT_EQ(Read_file(kept), OLD_WHITE);
  std::set<std::string> left = BUILD_FILES;
  left.insert({kept, New_file_name("bblack")});
  EXPECT_EQ(Directory_names("."), left);

  between_renames = [] {};
  EXPECT_EQ(Build(), DONE);
  EXPECT_EQ(Read_file("bwhite"), OLD_WHITE + WHITE_ADDED + WHITE_ADDED);
  EXPECT_EQ(Read_file("bblack"), OLD_BLACK + BLACK_ADDED);
  EXPECT_EQ(Directory_names("."), BUILD_FILES);
}

struct Refused_link_case {
  const char* name;
  int refusal;               // what the file system answers a link with
  bool second_rename_fails;  // bblack has become a directory between the renames
};

// A file system that makes no hard links (exFAT answers EPERM) or a bwhite at
// its link limit (EMLINK): the old bwhite is kept as a copy. The build
// replaces both books, or, when bblack cannot be renamed over, puts the old
// bwhite back from the copy, its bytes and its permissions. No copy is left.
TEST_F(Book_renames, BuildWhereNoLinkCanBeMadeKeepsTheFirstBookAsACopy) {
  const Refused_link_case cases[] = {
      {"no links on the file system", EPERM, false},
      {"link limit", EMLINK, false},
      {"no links on the file system, second rename fails", EPERM, true},
      {"link limit, second rename fails", EMLINK, true},
  };
  constexpr fs::perms WHITE_PERMISSIONS = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  for (const Refused_link_case& c : cases) {
    SCOPED_TRACE(c.name);
    const Temp_working_directory dir("refused_links");
    ASSERT_TRUE(dir.Entered());
    Write_build_files();
    fs::permissions("bwhite", WHITE_PERMISSIONS);
    link_refusal = c.refusal;
    links_asked = 0;
    between_renames = [&c] {
      if (c.second_rename_fails) Make_black_a_directory();
    };
    EXPECT_EQ(Build(), c.second_rename_fails ? BLACK_FAILED : DONE);
    EXPECT_EQ(links_asked, 1);
    if (c.second_rename_fails) {
      Black_a_file_again();
      EXPECT_EQ(Read_file("bwhite"), OLD_WHITE);
      EXPECT_EQ(Read_file("bblack"), OLD_BLACK);
    } else {
      EXPECT_EQ(Read_file("bwhite"), OLD_WHITE + WHITE_ADDED);
      EXPECT_EQ(Read_file("bblack"), OLD_BLACK + BLACK_ADDED);
    }
    EXPECT_EQ(fs::status("bwhite").permissions(), WHITE_PERMISSIONS);
    EXPECT_EQ(Directory_names("."), BUILD_FILES);
  }
}

// Neither a link nor a copy can take the second name (a directory stands
// under it, which no build removes): the build is refused before either book
// is renamed, and leaves only what was there.
TEST_F(Book_renames, FirstBookThatCannotGetASecondNameIsRefused) {
  Write_build_files();
  fs::create_directory(Second_name("bwhite"));
  EXPECT_EQ(Build(), "Creating BOOK!\nCan't keep the old bwhite under a second name: createbook refused\n");
  EXPECT_EQ(Read_file("bwhite"), OLD_WHITE);
  EXPECT_EQ(Read_file("bblack"), OLD_BLACK);
  std::set<std::string> left = BUILD_FILES;
  left.insert(Second_name("bwhite"));
  EXPECT_EQ(Directory_names("."), left);
  EXPECT_TRUE(fs::is_directory(Second_name("bwhite")) && fs::is_empty(Second_name("bwhite")));
}

// Books that are links into a directory where another engine builds too: its
// build finishes after this one has found the books and before it has locked
// their directory. The books hold both builds' lines.
TEST_F(Book_renames, BuildThatFinishesInTheBooksDirectoryBeforeTheLockKeepsItsLines) {
  const Temp_directory store("store");
  Write_file("games.pgn", GAMES_PGN);
  Write_file(store.File("bwhite"), OLD_WHITE);
  Write_file(store.File("bblack"), OLD_BLACK);
  Write_file(store.File("belvane.ini"), "log: off\nhash: 1\n");
  Write_file(store.File("other.pgn"), "[Result \"1/2-1/2\"]\n\n1. g3 g6 1/2-1/2\n");
  const std::string other_added = "\ng2g3g7g6\n";
  fs::create_symlink(store.File("bwhite"), "bwhite");
  fs::create_symlink(store.File("bblack"), "bblack");
  Engine_process other(SHARED_DIRECTORY, store.Path());
  bool other_built = false;
  books_found = [&] {
    if (other_built) return;
    other_built = true;
    ASSERT_TRUE(other.Start());
    bool complete = false;
    other.Read_start_up(&complete);
    ASSERT_TRUE(complete) << other.All_output();
    other.Send("createbook other.pgn");
    EXPECT_EQ(other.Lines_before_protover_answer(&complete), (std::vector<std::string>{"Creating BOOK!", "Done"}));
    other.Send("quit");
    EXPECT_EQ(other.Wait_exit(), 0);
  };
  EXPECT_EQ(Build(), DONE);
  EXPECT_TRUE(other_built);
  EXPECT_EQ(Read_file(store.File("bwhite")), OLD_WHITE + other_added + WHITE_ADDED);
  EXPECT_EQ(Read_file(store.File("bblack")), OLD_BLACK + other_added + BLACK_ADDED);
}

}  // namespace
