// The engine started with table files along its "TbPath:" reports and registers them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

// Zero-filled file of the given length, made without writing any data.
void Write_sized_file(const std::string& path, long length) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(ftruncate(fileno(f), length), 0);
  std::fclose(f);
}

// Matches whole lines only; a line with extra text does not count.
bool Has_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// what names the case in failure messages, files holds name and length pairs, and report is the
// exact line expected at start-up.
struct Start_case {
  const char* what;
  std::vector<std::pair<const char*, long>> files;
  const char* report;
};

TEST(TbStartUp, ReportsTheLargestTableFound) {
  const Start_case cases[] = {
      {"none", {}, "I have found no Endgame Table Basec"},
      {"three men", {{"kpk.nbw", 81664}}, "I have found 3-man Endgame Table Basec"},
      {"four men", {{"kpk.nbb", 84012}, {"krkr.nbw", 1649196}}, "I have found 4-man Endgame Table Basec"},
      {"five men", {{"kqqqk.nbb", 17472840}}, "I have found 5-man Endgame Table Basec"},
  };
  // Each case gets a fresh engine and its own tables directory, so no file carries over to the
  // next case.
  for (const Start_case& c : cases) {
    Engine_process engine;
    std::string tables = engine.Path("tables");
    ASSERT_EQ(mkdir(tables.c_str(), 0755), 0);
    for (const auto& file : c.files) Write_sized_file(tables + "/" + file.first, file.second);
    // TbPath points at the new directory, and the FileEGTB line must echo it.
    engine.Write_file("belvane.ini", "hash: 1\nTbPath: " + tables + "\n");
    ASSERT_TRUE(engine.Start());
    bool complete = false;
    std::vector<std::string> lines = engine.Read_start_up(&complete);
    ASSERT_TRUE(complete) << c.what;
    EXPECT_TRUE(Has_line(lines, "FileEGTB = " + tables)) << c.what;
    EXPECT_TRUE(Has_line(lines, c.report)) << c.what;
    // The log is read only after the engine has finished.
    EXPECT_EQ(engine.Finish(), 0) << c.what;
    // The tablebase lines are start-up text, mirrored in the log like every other line.
    EXPECT_NE(engine.Read_file("belvane.log").find(c.report), std::string::npos) << c.what;
  }
}

TEST(TbStartUp, WrongLengthEndsTheProgram) {
  Engine_process engine;
  std::string tables = engine.Path("tables");
  ASSERT_EQ(mkdir(tables.c_str(), 0755), 0);
  // One byte longer than the krk.nbb length accepted in the other tests.
  Write_sized_file(tables + "/krk.nbb", 28645);
  engine.Write_file("belvane.ini", "hash: 1\nTbPath: " + tables + "\n");
  ASSERT_TRUE(engine.Start());
  // The engine exits during start-up, so its output is read to the end before its exit code is
  // collected.
  std::vector<std::string> lines = engine.Read_to_end();
  EXPECT_EQ(engine.Wait_exit(), 1);
  EXPECT_TRUE(Has_line(lines, "*** " + tables + "/krk.nbb corrupted"));
  // Fatal tablebase lines reach standard output only, never the log.
  EXPECT_EQ(engine.Read_file("belvane.log").find("***"), std::string::npos);
}

}  // namespace
