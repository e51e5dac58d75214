// Holds back, for a few system calls that belong together, every signal from
// outside whose default action ends the engine: TERM, HUP and QUIT from a user
// or a front end, XCPU from the kernel under a CPU-time limit, the real-time
// signals and the rest. One that comes meanwhile ends the engine as soon as
// the hold is over, as it would have a moment earlier. KILL cannot be held
// back; the signals of a crash (SEGV, BUS, FPE, ILL, ABRT, TRAP) are not, since
// the program could not go on after one; signals the engine ignores or
// handles itself are left as they are.
#pragma once

#include <csignal>

class Stop_signals_held {
 public:
  Stop_signals_held();
  // Ends the process by the signal that came during the hold, if one did.
  ~Stop_signals_held();
  Stop_signals_held(const Stop_signals_held&) = delete;
  Stop_signals_held& operator=(const Stop_signals_held&) = delete;

 private:
  // By signal number; the real-time ones are numbered up to NSIG - 1.
  struct sigaction before_[NSIG];
  bool caught_[NSIG];
};
