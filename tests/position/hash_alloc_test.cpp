// The table's fall-back to smaller sizes when memory is short, seen in a child
// process whose address space is capped below what the setting asks for.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "driver/driver_globals.h"
#include "position/hash.h"
#include "tests/support/key_seed.h"
#include "tests/support/position_setup.h"

namespace {

#ifndef BELVANE_SANITIZE_BUILD
// The first field of /proc/self/statm is the process's total size in pages; multiplied by the page
// size, it gives the address space already in use.
long Address_space_bytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  statm >> pages;
  return pages * sysconf(_SC_PAGESIZE);
}

TEST(HashAllocation, RetriesSmallerAndReportsTheSizeUsed) {
  Init_position_tables();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // Flushed so that buffered output is not written twice after the fork.
  std::fflush(stdout);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child's stdout goes into the pipe, so both Init_hash's size report and the printf line
    // reach the parent.
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    // The cap leaves 300 MiB above current use, far below the 5000 MB asked for, so Init_hash has
    // to retry with smaller sizes.
    const rlim_t cap = static_cast<rlim_t>(Address_space_bytes()) + (300L << 20);
    rlimit limit = {cap, cap};
    setrlimit(RLIMIT_AS, &limit);
    ini_hash_mb = 5000;
    Init_hash(ini_hash_mb, FIXED_KEY_SEED);
    std::printf("%d %u %u\n", hash_size_mb, hash_size_bytes, hash_entries);
    std::fflush(stdout);
    // _exit ends the child without running exit handlers or the test framework's teardown.
    _exit(0);
  }
  // The parent closes its write end so that read returns 0 once the child has exited.
  close(out[1]);
  std::string text;
  char buffer[256];
  ssize_t got;
  while ((got = read(out[0], buffer, sizeof(buffer))) > 0) text.append(buffer, got);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << text;
  ASSERT_EQ(WEXITSTATUS(status), 0) << text;

  unsigned long long reported = 0;
  int mb = 0;
  unsigned bytes = 0, entries = 0;
  ASSERT_EQ(std::sscanf(text.c_str(), "Hashsize %llu bytes\n%d %u %u", &reported, &mb, &bytes,
                        &entries),
            4)
      << text;
  EXPECT_GE(mb, 1);
  EXPECT_LT(mb, 300);
  EXPECT_EQ(reported, static_cast<unsigned long long>(mb) * 1048576u);
  EXPECT_EQ(bytes, reported);
  // The entry count must be the byte size divided by 32.
  EXPECT_EQ(entries, bytes / 32);
}
#endif

}  // namespace
