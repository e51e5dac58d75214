#include "platform/stop_signals.h"

#include <atomic>

namespace {

// Signals whose default action ends the process and that come from outside
// it, besides the real-time ones. PIPE and XFSZ come with a failed write, and
// the engine ignores both, but a caller that does not is held against them too.
constexpr int STOP_SIGNALS[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ,
    SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The signals of a hold, in the order they are taken over.
template <typename Call>
void For_each_stop_signal(Call call) {
  for (int signal_number : STOP_SIGNALS) call(signal_number);
  // The C library keeps a few real-time signals below SIGRTMIN for its threads.
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX && signal_number < NSIG; ++signal_number) {
    call(signal_number);
  }
}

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

Stop_signals_held::Stop_signals_held() {
  held_signal.store(0);
  holding.store(true);
  struct sigaction catcher = {};
  catcher.sa_handler = Note_stop_signal;
  // Restarted, so that the input reader's read goes on as if nothing came.
  catcher.sa_flags = SA_RESTART;
  sigemptyset(&catcher.sa_mask);
  For_each_stop_signal([&](int signal_number) { sigaddset(&catcher.sa_mask, signal_number); });
  for (bool& caught : caught_) caught = false;
  For_each_stop_signal([&](int signal_number) {
    struct sigaction& before = before_[signal_number];
    if (sigaction(signal_number, nullptr, &before) != 0) return;
    if (before.sa_handler != SIG_DFL || (before.sa_flags & SA_SIGINFO) != 0) return;
    caught_[signal_number] = sigaction(signal_number, &catcher, nullptr) == 0;
  });
}

Stop_signals_held::~Stop_signals_held() {
  holding.store(false);
  For_each_stop_signal([&](int signal_number) {
    if (caught_[signal_number]) sigaction(signal_number, &before_[signal_number], nullptr);
  });
  const int signal_number = held_signal.exchange(0);
  if (signal_number != 0) std::raise(signal_number);
}
