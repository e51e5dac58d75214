/*
 * Tests Input_available by putting a pipe, a regular file, /dev/null or a closed descriptor in
 * place of standard input. An open pipe with nothing in it reports 0, and a pipe holding data
 * reports its byte count on every call without consuming those bytes. End of stream, files and a
 * closed descriptor all report at least 1. Standard_input_from is scoped inside its own block so
 * that descriptor 0 is restored before the test closes the descriptor it borrowed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/input_poll.h"
#include "tests/support/temp_directory.h"

namespace {

// Puts a descriptor in place of standard input for the test's duration.
class Standard_input_from {
 public:
  // The dup of descriptor 0 keeps the real standard input open while dup2 replaces it, so the
  // destructor can put it back.
  explicit Standard_input_from(int fd) : saved_(dup(0)) { dup2(fd, 0); }
  ~Standard_input_from() {
    dup2(saved_, 0);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(InputPoll, EmptyPipeReportsNothing) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    Standard_input_from redirect(fds[0]);
    EXPECT_EQ(Input_available(), 0);
    EXPECT_EQ(Input_available(), 0);
  }
  close(fds[0]);
  close(fds[1]);
}

TEST(InputPoll, PipeWithDataReportsItsBytesWithoutConsumingThem) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "usermove e2e4\n", 14), 14);
  {
    Standard_input_from redirect(fds[0]);
    EXPECT_EQ(Input_available(), 14);
    EXPECT_EQ(Input_available(), 14);
  }
  char buffer[32];
  EXPECT_EQ(read(fds[0], buffer, sizeof buffer), 14);
  close(fds[0]);
  close(fds[1]);
}

TEST(InputPoll, ClosedPipeCountsAsInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[1]);
  {
    Standard_input_from redirect(fds[0]);
    EXPECT_GE(Input_available(), 1);
  }
  close(fds[0]);
}

TEST(InputPoll, FilesCountAsInput) {
  const Temp_directory dir("poll");
  int fd = open(dir.File("input").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  {
    Standard_input_from redirect(fd);
    EXPECT_GE(Input_available(), 1);  // empty file
  }
  ASSERT_EQ(write(fd, "quit\n", 5), 5);
  // The write left the shared offset at the end of the file; rewinding puts the five bytes back in
  // front of the next read.
  lseek(fd, 0, SEEK_SET);
  {
    Standard_input_from redirect(fd);
    EXPECT_GE(Input_available(), 1);
  }
  close(fd);

  int null_fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(null_fd, 0);
  {
    Standard_input_from redirect(null_fd);
    EXPECT_GE(Input_available(), 1);
  }
  close(null_fd);
}

TEST(InputPoll, ClosedDescriptorCountsAsInput) {
  int saved = dup(0);
  // With descriptor 0 closed outright there is nothing to poll, and Input_available must still
  // answer at least 1.
  close(0);
  EXPECT_GE(Input_available(), 1);
  dup2(saved, 0);
  close(saved);
}

}  // namespace
