#include "driver/input_poll.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace {

bool poll_ready = false;
pollfd standard_input;

}  // namespace

int Input_available() {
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
