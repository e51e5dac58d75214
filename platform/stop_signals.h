// Holds back, for a few system calls that belong together, the signals by
// which a user or a front end ends the engine (TERM, HUP, QUIT and the like).
// One that comes meanwhile ends the engine as soon as the hold is over, as it
// would have a moment earlier. KILL cannot be held back; signals the engine
// ignores stay ignored.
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
  static constexpr int COUNT = 7;
  struct sigaction before_[COUNT];
  bool caught_[COUNT];
};
