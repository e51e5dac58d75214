#include "platform/stop_signals.h"

#include <atomic>

namespace {

// Signals whose default action ends the process and that come from outside it.
constexpr int STOP_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM};

// A mask is a thread's own, and standard input is read by another thread that
// a signal may pick: so the signals are caught, not blocked. Lock-free atomics
// are safe in a handler.
std::atomic<int> held_signal{0};
std::atomic<bool> holding{false};

extern "C" void Note_stop_signal(int signal_number) {
  held_signal.store(signal_number);
  // Came as the hold ended, after its last look: end here, as the hold would have.
  if (!holding.load()) {
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
  }
}

}  // namespace

static_assert(sizeof(STOP_SIGNALS) / sizeof(STOP_SIGNALS[0]) == 7, "one slot per signal");

Stop_signals_held::Stop_signals_held() {
  held_signal.store(0);
  holding.store(true);
  struct sigaction catcher = {};
  catcher.sa_handler = Note_stop_signal;
  // Restarted, so that the input reader's read goes on as if nothing came.
  catcher.sa_flags = SA_RESTART;
  sigemptyset(&catcher.sa_mask);
  for (int signal_number : STOP_SIGNALS) sigaddset(&catcher.sa_mask, signal_number);
  for (int i = 0; i < COUNT; ++i) {
    caught_[i] = false;
    if (sigaction(STOP_SIGNALS[i], nullptr, &before_[i]) != 0) continue;
    if (before_[i].sa_handler != SIG_DFL || (before_[i].sa_flags & SA_SIGINFO) != 0) continue;
    caught_[i] = sigaction(STOP_SIGNALS[i], &catcher, nullptr) == 0;
  }
}

Stop_signals_held::~Stop_signals_held() {
  holding.store(false);
  for (int i = 0; i < COUNT; ++i) {
    if (caught_[i]) sigaction(STOP_SIGNALS[i], &before_[i], nullptr);
  }
  const int signal_number = held_signal.exchange(0);
  if (signal_number != 0) std::raise(signal_number);
}
