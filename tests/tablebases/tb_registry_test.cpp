/*
 * Tests Tb_init's scan of table directories, which returns the largest men count among the files
 * it registers. It also fills each tb_descriptors entry's paths, the .nbw file on side 0 and the
 * .nbb file on side 1. Each test writes sparse or encoded files into fresh fixture directories and
 * calls Tb_init again after each change, since each call scans anew. Fatal cases run in a
 * death-test child whose standard output goes to a file, so the parent compares the exact message.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>

#include "tablebases/tb_files.h"
#include "tablebases/tb_probe.h"
#include "tablebases/tb_tree.h"
#include "tests/support/tb_encoder.h"
#include "tests/support/temp_directory.h"

namespace {

// A sparse file of the given length: registration only looks at the length.
void Write_sized_file(const std::string& path, long length) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  // ftruncate gives the length without writing data. A failed ASSERT returns from this helper, not
  // from the test.
  ASSERT_EQ(ftruncate(fileno(f), length), 0);
  std::fclose(f);
}

std::string Read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  // A file that cannot be opened yields an empty string.
  s << in.rdbuf();
  return s.str();
}

// Each test's table directories, removed when the test ends.
class TbRegistry : public ::testing::Test {
 protected:
  // A deque adds elements without moving the earlier ones, which Temp_directory needs since it can
  // be neither copied nor moved.
  std::string Make_temp_dir() { return dirs_.emplace_back("tb").Path(); }

 private:
  std::deque<Temp_directory> dirs_;
};

// Callers pass exactly ten counts, in the order Tb_lookup_counts reads them.
int Lookup(std::initializer_list<int> counts) {
  int c[10];
  int i = 0;
  for (int v : counts) c[i++] = v;
  return Tb_lookup_counts(c);
}

// Runs the registration in a child process and returns what it printed.
std::string Fatal_registration_output(const std::string& dir) {
  std::string out = dir + "/out.txt";
  // Tb_init is expected to exit with code 1; if it returns, exit 0 fails the expectation. Exit 3
  // marks a failed redirect, and the empty pattern accepts any standard error.
  EXPECT_EXIT(
      {
        if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::exit(3);
        Tb_init(dir.c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "");
  return Read_file(out);
}

TEST_F(TbRegistry, EmptyDirectoryFindsNothing) {
  std::string dir = Make_temp_dir();
  EXPECT_EQ(Tb_init(dir.c_str()), 0);
  EXPECT_EQ(Lookup({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0);
}

TEST_F(TbRegistry, LargestTableGivesTheMenCount) {
  std::string dir = Make_temp_dir();
  Write_sized_file(dir + "/kpk.nbw", 81664);
  EXPECT_EQ(Tb_init(dir.c_str()), 3);
  EXPECT_NE(tb_descriptors[1].path[0], nullptr);
  EXPECT_EQ(tb_descriptors[1].path[1], nullptr);  // only one side present
  EXPECT_EQ(std::string(tb_descriptors[1].path[0]), dir + "/kpk.nbw");
  // In an empty directory these counts gave 0; with kpk.nbw registered they give 1.
  EXPECT_EQ(Lookup({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1);
  EXPECT_EQ(Lookup({0, 0, 0, 0, 0, 1, 0, 0, 0, 0}), -1);

  // Each call returns the new maximum: a four-man file raises it to 4, a five-man file to 5.
  Write_sized_file(dir + "/knnk.nbb", 873642);
  EXPECT_EQ(Tb_init(dir.c_str()), 4);
  Write_sized_file(dir + "/kppkp.nbb", 89391280);
  EXPECT_EQ(Tb_init(dir.c_str()), 5);
}

TEST_F(TbRegistry, FirstDirectoryInTheListWins) {
  std::string first = Make_temp_dir();
  std::string second = Make_temp_dir();
  Write_sized_file(first + "/krk.nbb", 28644);
  Write_sized_file(second + "/krk.nbb", 28644);
  Write_sized_file(second + "/krk.nbw", 27030);
  // A file from an earlier directory is kept, and a side missing there comes from a later one, so
  // krk.nbw is taken from second.
  std::string list = first + ";" + second;
  EXPECT_EQ(Tb_init(list.c_str()), 3);
  EXPECT_EQ(std::string(tb_descriptors[4].path[1]), first + "/krk.nbb");
  EXPECT_EQ(std::string(tb_descriptors[4].path[0]), second + "/krk.nbw");
  // A comma also separates directories; with the order reversed, .nbb comes from second.
  list = second + "," + first;
  EXPECT_EQ(Tb_init(list.c_str()), 3);
  EXPECT_EQ(std::string(tb_descriptors[4].path[1]), second + "/krk.nbb");
}

TEST_F(TbRegistry, EmptyPiecesMeanTheWorkingDirectory) {
  std::string dir = Make_temp_dir();
  Write_sized_file(dir + "/kqk.nbb", 28644);
  char old_dir[4096];
  ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // An empty piece, whether alone, trailing or between separators, stands for the working
  // directory, and the path is then the bare file name.
  EXPECT_EQ(Tb_init(""), 3);
  EXPECT_EQ(std::string(tb_descriptors[5].path[1]), "kqk.nbb");
  EXPECT_EQ(Tb_init("/nonexistent;"), 3);
  EXPECT_EQ(Tb_init("/nonexistent;;/also/missing"), 3);
  // Back in the old directory, the last call finds nothing.
  ASSERT_EQ(chdir(old_dir), 0);
  EXPECT_EQ(Tb_init("/nonexistent"), 0);
}

TEST_F(TbRegistry, RawFileIsPreferredAndDirectoriesAreNoTables) {
  std::string dir = Make_temp_dir();
  Write_sized_file(dir + "/kpk.nbw", 81664);
  Write_sized_file(dir + "/kpk.nbw.emd", 10);  // never opened: the raw form comes first
  // A directory with a table's name is not registered, so side 1 stays empty.
  ASSERT_EQ(mkdir((dir + "/kpk.nbb").c_str(), 0755), 0);
  EXPECT_EQ(Tb_init(dir.c_str()), 3);
  EXPECT_EQ(std::string(tb_descriptors[1].path[0]), dir + "/kpk.nbw");
  EXPECT_EQ(tb_descriptors[1].path[1], nullptr);
}

TEST_F(TbRegistry, LengthMismatchIsFatal) {
  // Both one byte short and one byte long of the kpk.nbw length are rejected.
  const long wrong[] = {81663, 81665};
  for (long length : wrong) {
    std::string dir = Make_temp_dir();
    Write_sized_file(dir + "/kpk.nbw", length);
    EXPECT_EQ(Fatal_registration_output(dir), "*** " + dir + "/kpk.nbw corrupted\n");
  }
}

TEST_F(TbRegistry, CompressedFormsInTheirOrder) {
  std::string dir = Make_temp_dir();
  ASSERT_TRUE(Tb_write_bytes(dir + "/knk.nbw.emd", Tb_encode(Tb_bytes(26282, 0))));
  // For .nbw the name with a dot before emd is tried first, so this file is never read. Side 1
  // only has the undotted form here.
  ASSERT_TRUE(Tb_write_bytes(dir + "/knknbw.emd", Tb_bytes(10, 'x')));  // never opened
  ASSERT_TRUE(Tb_write_bytes(dir + "/knknbb.emd", Tb_encode(Tb_bytes(28644, 0))));
  EXPECT_EQ(Tb_init(dir.c_str()), 3);
  EXPECT_EQ(std::string(tb_descriptors[2].path[0]), dir + "/knk.nbw.emd");
  EXPECT_EQ(std::string(tb_descriptors[2].path[1]), dir + "/knknbb.emd");
  // Registering a compressed side sets its info.
  EXPECT_NE(tb_descriptors[2].info[0], nullptr);
}

TEST_F(TbRegistry, CompressedLengthAndBlockSizeAreChecked) {
  std::string dir = Make_temp_dir();
  // The encoded data is one byte shorter than the 26282 bytes accepted above.
  ASSERT_TRUE(Tb_write_bytes(dir + "/knk.nbw.emd", Tb_encode(Tb_bytes(26281, 0))));
  EXPECT_EQ(Fatal_registration_output(dir), "*** " + dir + "/knk.nbw.emd corrupted\n");
  dir = Make_temp_dir();
  Tb_encoder_options small_blocks;
  // 12 block bits make 4096-byte blocks, which registration rejects with a message of its own.
  small_blocks.block_bits = 12;
  ASSERT_TRUE(Tb_write_bytes(dir + "/knk.nbw.emd", Tb_encode(Tb_bytes(26282, 0), small_blocks)));
  EXPECT_EQ(Fatal_registration_output(dir), "*** " + dir + "/knk.nbw.emd: Unsupported block size 4096\n");
}

TEST_F(TbRegistry, BrokenCompressedFileIsFatal) {
  std::string dir = Make_temp_dir();
  // Plain bytes under a compressed name fail as a read error.
  ASSERT_TRUE(Tb_write_bytes(dir + "/knk.nbw.emd", Tb_bytes(100, 'x')));
  EXPECT_EQ(Fatal_registration_output(dir), "*** Unable to read " + dir + "/knk.nbw.emd - read error\n");
}

}  // namespace
