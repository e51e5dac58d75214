#include "platform/input_poll.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdio>

namespace {

bool poll_ready = false;
pollfd standard_input;

bool Is_word_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

// A front end that sends two commands at once ("analyze" and "exit") leaves the
// second in the stream's buffer, where no test of the pipe sees it: without
// this the analysis would never end. Only a word counts, not the rest of a line end.
int Buffered_word_waiting() {
#if defined(__GLIBC__)
  for (const char* p = stdin->_IO_read_ptr; p != nullptr && p < stdin->_IO_read_end; ++p)
    if (!Is_word_separator(*p)) return 1;
#endif
  return 0;
}

}  // namespace

int Input_available() {
  if (Buffered_word_waiting()) return 1;
  if (!poll_ready) {
    standard_input.fd = 0;
    standard_input.events = POLLIN;
    poll_ready = true;
  }
  standard_input.revents = 0;
  int ready;
  do {
    ready = poll(&standard_input, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return 1;
  if (ready == 0) return 0;
  if (standard_input.revents & (POLLERR | POLLNVAL)) return 1;
  // A closed pipe, the end of a file or /dev/null are readable with nothing to
  // count; they stop a search just as data would.
  int waiting = 0;
  if (ioctl(0, FIONREAD, &waiting) != 0 || waiting <= 0) return 1;
  return waiting;
}
