// The largest transposition table a setting can ask for costs no memory until
// the search uses it: start-up and "new" neither clear nor touch the pages of a
// table that nothing was stored into, so the engine answers at once.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

using Lines = std::vector<std::string>;

constexpr long TABLE_MB = 4095;  // what "hash: 4096" gives
// Far below the table, far above what the engine needs besides it.
constexpr long MOST_RESIDENT_KB = 256L * 1024;
// What a few shallow searches may add by the pages they read and write.
constexpr long GAME_MARGIN_KB = 64L * 1024;

std::string Real_path(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : path;
}

int Parent_of(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name_end = text.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream rest(text.substr(name_end + 1));
  std::string state;
  int parent = -1;
  rest >> state >> parent;
  return parent;
}

// The engine is this program's only child running the built engine.
std::string Engine_pid() {
  const std::string engine = Real_path(BELVANE_EXE);
  std::string found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* entry = readdir(proc)) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (Parent_of(pid) != getpid()) continue;
    char target[PATH_MAX];
    const ssize_t length = readlink(("/proc/" + pid + "/exe").c_str(), target, sizeof target - 1);
    if (length > 0 && std::string(target, length) == engine) found = pid;
  }
  closedir(proc);
  return found;
}

// VmRSS in kB, or -1 when it cannot be read.
long Resident_kb(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = -1;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 20, '\n');
  }
  return -1;
}

bool Answers_protover(Engine_process& engine, Lines* before = nullptr) {
  bool complete = false;
  Lines lines = engine.Lines_before_protover_answer(&complete);
  if (before != nullptr) *before = lines;
  return complete;
}

TEST(LargeHash, TableCostsNoMemoryAtStartUpOrAfterNew) {
  Engine_process engine(std::map<std::string, std::string>{{"belvane.ini", "hash: 4096\nlog: off\n"}});
  ASSERT_TRUE(engine.Start());
  Lines start_up;
  ASSERT_TRUE(Answers_protover(engine, &start_up)) << engine.All_output();
  bool sized = false;
  for (const std::string& line : start_up)
    sized = sized || line == "Hashsize " + std::to_string(TABLE_MB * 1048576) + " bytes";
  EXPECT_TRUE(sized) << engine.All_output();

  const std::string pid = Engine_pid();
  ASSERT_FALSE(pid.empty());
  const long at_start = Resident_kb(pid);
  ASSERT_GT(at_start, 0);
  EXPECT_LT(at_start, MOST_RESIDENT_KB);

  // The front end's "new" before the first game.
  ASSERT_TRUE(engine.Send("new"));
  ASSERT_TRUE(Answers_protover(engine));
  EXPECT_LT(Resident_kb(pid), MOST_RESIDENT_KB);

  // A few shallow searches store into a small part of the table; the "new"
  // after them empties that part and leaves the rest of the table alone.
  ASSERT_TRUE(engine.Send("sd 4"));
  for (int move = 0; move < 4; ++move) {
    ASSERT_TRUE(engine.Send("go"));
    std::string line;
    engine.Read_until_prefix("move ", &line);
    ASSERT_EQ(line.rfind("move ", 0), 0u) << engine.All_output();
  }
  const long after_game = Resident_kb(pid);
  ASSERT_TRUE(engine.Send("new"));
  ASSERT_TRUE(Answers_protover(engine));
  const long after_new = Resident_kb(pid);
  EXPECT_LT(after_new, after_game + GAME_MARGIN_KB);
  EXPECT_LT(after_new, MOST_RESIDENT_KB);

  // The table still works after the clear: the engine searches and plays on.
  ASSERT_TRUE(engine.Send("go"));
  std::string line;
  engine.Read_until_prefix("move ", &line);
  EXPECT_EQ(line.rfind("move ", 0), 0u) << engine.All_output();
  EXPECT_EQ(engine.Finish(), 0);
}

}  // namespace
