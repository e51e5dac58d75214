// The files around "createbook": books that are symbolic links, which are
// replaced where they lead; the files of stopped builds, which the next build
// removes, and a user's own files beside the books, which it leaves; a
// belvane.tmp that is a link, which is refused; and one file for both books,
// which is refused too. Driven end to end, files read back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/bookplay/book_session.h"
#include "tests/support/book_build_watch.h"
#include "tests/support/book_games.h"
#include "tests/support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

const Lines DONE = {"Creating BOOK!", "Done"};
const Lines TMP_REFUSED = {"Creating BOOK!", "Can't write TMP: belvane.tmp"};
constexpr fs::perms BOOK_PERMISSIONS = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;

class Book_files : public Book_session {
 protected:
  // The engine's directory with the files, links made in it before the start.
  void Begin_with(const std::map<std::string, std::string>& files, const std::function<void()>& make_links) {
    engine_ = std::make_unique<Engine_process>(files);
    make_links();
    Restart();
  }
  std::string Path(const std::string& name) const { return engine_->Path(name); }
  bool Is_link(const std::string& name) const { return fs::is_symlink(fs::symlink_status(Path(name))); }
};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

enum Link_kind { ABSOLUTE_LINK, RELATIVE_LINK, CHAIN_OF_LINKS, LINK_TO_NO_FILE };

struct Link_case {
  const char* name;
  Link_kind kind;
};

// Each book a link into a directory of its own, the link of the given kind.
TEST_F(Book_files, BooksThatAreLinksAreReplacedWhereTheyLeadAndStayLinks) {
  const Link_case cases[] = {
      {"absolute", ABSOLUTE_LINK},
      {"relative", RELATIVE_LINK},
      {"chain", CHAIN_OF_LINKS},
      {"to no file", LINK_TO_NO_FILE},
  };
  for (const Link_case& c : cases) {
    SCOPED_TRACE(c.name);
    const Temp_directory store("store");
    const std::string store_name = fs::path(store.Path()).filename().string();
    const bool old_files = c.kind != LINK_TO_NO_FILE;
    if (old_files) {
      Write(store.File("white_real"), OLD_WHITE);
      Write(store.File("black_real"), OLD_BLACK);
      fs::permissions(store.File("white_real"), BOOK_PERMISSIONS);
      fs::permissions(store.File("black_real"), BOOK_PERMISSIONS);
    }
    Begin_with({{"belvane.ini", PLAIN_INI}, {"games.pgn", GAMES_PGN}}, [&] {
      for (const auto& [book, real] : {std::pair<std::string, std::string>{"bwhite", "white_real"},
                                       std::pair<std::string, std::string>{"bblack", "black_real"}}) {
        switch (c.kind) {
          case RELATIVE_LINK:
            fs::create_symlink("../" + store_name + "/" + real, Path(book));
            break;
          case CHAIN_OF_LINKS:
            fs::create_symlink("../" + store_name + "/" + real, Path(book + ".link"));
            fs::create_symlink(book + ".link", Path(book));
            break;
          default:
            fs::create_symlink(store.File(real), Path(book));
        }
      }
    });
    EXPECT_EQ(Lines_after("createbook games.pgn"), DONE);
    EXPECT_TRUE(Is_link("bwhite"));
    EXPECT_TRUE(Is_link("bblack"));
    EXPECT_EQ(Read(store.File("white_real")), (old_files ? OLD_WHITE : "") + WHITE_ADDED);
    EXPECT_EQ(Read(store.File("black_real")), (old_files ? OLD_BLACK : "") + BLACK_ADDED);
    if (old_files) {
      EXPECT_EQ(fs::status(store.File("white_real")).permissions(), BOOK_PERMISSIONS);
      EXPECT_EQ(fs::status(store.File("black_real")).permissions(), BOOK_PERMISSIONS);
    }
    EXPECT_EQ(Directory_names(store.Path()), (std::set<std::string>{"black_real", "white_real"}));
    Quit();
  }
}

// The new files and the second names of old books that builds stopped by a
// signal left beside the books are removed by the next build, and so are the
// new files of engines that named them without the mark. A user's own files
// (a dated copy such as bwhite.2023.old) and names that only look alike are
// left alone, byte for byte.
TEST_F(Book_files, NextBuildRemovesTheNewFilesOfStoppedBuildsOnly) {
  const std::vector<std::string> leftovers = {
      "bwhite.belvane-123.new", "bwhite.belvane-4194304.new", "bblack.belvane-7.new", "bwhite.belvane-123.old",
      "bblack.belvane-99.old",  "bwhite.123.new",             "bwhite.4194304.new",   "bblack.7.new"};
  const std::vector<std::string> kept = {
      "bwhite.2023.old",         "bblack.1.old",           "bwhite.20261216.old",   "bwhite.new",
      "bwhite.12a.new",          "bwhite..new",            "bwhite.backup",         "xbwhite.1.new",
      "bwhite.1.new.old",        "bblack.1.newer",         "games.1.new",           "bwhite.old",
      "bwhite.1.old.new",        "bblack.x2.old",          "games.1.old",           "bwhite.belvane-.new",
      "bwhite.belvane-12a.old",  "bwhite.belvane.1.new",   "bwhite.Belvane-1.new",  "bwhite.belvane-1.old.new",
      "xbwhite.belvane-1.old",   "games.belvane-1.new",    "bblack.belvane-1.newer", "bwhite.belvane-1"};
  std::map<std::string, std::string> files = {{"belvane.ini", PLAIN_INI}, {"games.pgn", GAMES_PGN},
                                              {"bwhite", OLD_WHITE}, {"bblack", OLD_BLACK}};
  for (const std::string& name : leftovers) files[name] = "e2e4\n";
  for (const std::string& name : kept) files[name] = "d2d4\n";
  Begin(files);
  EXPECT_EQ(Lines_after("createbook games.pgn"), DONE);
  EXPECT_EQ(engine_->Read_file("bwhite"), OLD_WHITE + WHITE_ADDED);
  EXPECT_EQ(engine_->Read_file("bblack"), OLD_BLACK + BLACK_ADDED);
  std::set<std::string> expected = {"belvane.ini", "belvane.log", "belvane.tmp", "bblack", "bwhite", "games.pgn"};
  expected.insert(kept.begin(), kept.end());
  EXPECT_EQ(Directory_names(engine_->Directory()), expected);
  for (const std::string& name : kept) EXPECT_EQ(engine_->Read_file(name), "d2d4\n") << name;
  Quit();
}

enum Tmp_kind { SYMBOLIC_LINK, HARD_LINK };

struct Tmp_case {
  const char* name;
  Tmp_kind kind;
  bool outside;       // the file it leads to is in another directory
  bool target_there;  // the file it leads to exists
};

// belvane.tmp that would make the build write another file: refused at once,
// and nothing changes, the file it leads to included.
TEST_F(Book_files, IntermediateFileThatIsALinkIsRefusedAndChangesNothing) {
  const Tmp_case cases[] = {
      {"symbolic link to a file elsewhere", SYMBOLIC_LINK, true, true},
      {"symbolic link to no file elsewhere", SYMBOLIC_LINK, true, false},
      {"symbolic link to the white book", SYMBOLIC_LINK, false, true},
      {"hard link to a file elsewhere", HARD_LINK, true, true},
      {"hard link to the black book", HARD_LINK, false, true},
  };
  const std::string elsewhere_text = "precious\n";
  for (const Tmp_case& c : cases) {
    SCOPED_TRACE(c.name);
    const Temp_directory other("elsewhere");
    const std::string elsewhere = other.File("precious");
    if (c.target_there) Write(elsewhere, elsewhere_text);
    const std::map<std::string, std::string> files = {{"belvane.ini", PLAIN_INI}, {"games.pgn", GAMES_PGN},
                                                      {"bwhite", OLD_WHITE}, {"bblack", OLD_BLACK}};
    Begin_with(files, [&] {
      const std::string target = c.outside ? elsewhere : Path(c.kind == SYMBOLIC_LINK ? "bwhite" : "bblack");
      if (c.kind == SYMBOLIC_LINK) {
        fs::create_symlink(target, Path("belvane.tmp"));
      } else {
        fs::create_hard_link(target, Path("belvane.tmp"));
      }
    });
    EXPECT_EQ(Lines_after("createbook games.pgn"), TMP_REFUSED);
    EXPECT_EQ(engine_->Read_file("bwhite"), OLD_WHITE);
    EXPECT_EQ(engine_->Read_file("bblack"), OLD_BLACK);
    EXPECT_EQ(Is_link("belvane.tmp"), c.kind == SYMBOLIC_LINK);
    if (c.outside) {
      EXPECT_EQ(fs::exists(elsewhere), c.target_there);
      if (c.target_there) {
        EXPECT_EQ(Read(elsewhere), elsewhere_text);
      }
    }
    EXPECT_EQ(Directory_names(other.Path()).size(), c.target_there ? 1u : 0u);
    Quit();
  }
}

// A link that makes both books one file: the second replace would drop the
// first one's additions, so the build is refused and changes nothing.
TEST_F(Book_files, BooksThatAreOneFileAreRefused) {
  Begin_with({{"belvane.ini", PLAIN_INI}, {"games.pgn", GAMES_PGN}, {"bwhite", OLD_WHITE}},
             [&] { fs::create_symlink("bwhite", Path("bblack")); });
  EXPECT_EQ(Lines_after("createbook games.pgn"),
            (Lines{"Creating BOOK!", "bwhite and bblack are one file: createbook refused"}));
  EXPECT_EQ(engine_->Read_file("bwhite"), OLD_WHITE);
  EXPECT_TRUE(Is_link("bblack"));
  EXPECT_FALSE(engine_->File_exists("belvane.tmp"));
  Quit();
}

// A link that leads round in a circle names no book: the build says so
// before it writes anything, and the engine goes on.
TEST_F(Book_files, BookLinkInACircleIsReportedBeforeAnythingIsWritten) {
  Begin_with({{"belvane.ini", PLAIN_INI}, {"games.pgn", GAMES_PGN}, {"bwhite", OLD_WHITE}}, [&] {
    fs::create_symlink("bblack.again", Path("bblack"));
    fs::create_symlink("bblack", Path("bblack.again"));
  });
  EXPECT_EQ(Lines_after("createbook games.pgn"), (Lines{"Creating BOOK!", "Can't write library bblack"}));
  EXPECT_EQ(engine_->Read_file("bwhite"), OLD_WHITE);
  EXPECT_FALSE(engine_->File_exists("belvane.tmp"));
  EXPECT_EQ(Lines_after("createbook games.pgn"), (Lines{"Creating BOOK!", "Can't write library bblack"}));
  Quit();
}

}  // namespace
