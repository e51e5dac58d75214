// The hold on the signals that end the engine, which keeps the two books'
// renames together: a signal that comes during the hold ends the process when
// the hold is over, not before, whichever thread the system gives it to.
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/stop_signals.h"
#include "tests/support/temp_directory.h"

namespace {

// A thread blocked in a read, as the engine's input reader mostly is: a signal
// sent to the process may be handed to it.
void* Read_forever(void* descriptor) {
  char byte;
  while (read(*static_cast<int*>(descriptor), &byte, 1) != 0) {
  }
  return nullptr;
}

// Sends the signal during a hold, to the whole process or to the reading
// thread alone, writes the marker while still holding, and exits 0 if the
// process is still there long after the hold. A signal that a loaded machine
// hands to the reader only after the hold ends the process then, as it must;
// only a signal the hold swallowed reaches the exit, so no run fails by the
// clock. An ignored signal ends nothing: there the process may exit at once.
void Signal_during_hold(int signal_number, bool to_reader, const std::string& marker, bool wait_after = true) {
  static int reader_end = -1;
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) _exit(2);
  reader_end = pipe_ends[0];
  pthread_t reader;
  if (pthread_create(&reader, nullptr, Read_forever, &reader_end) != 0) _exit(2);
  {
    const Stop_signals_held hold;
    if (to_reader) {
      pthread_kill(reader, signal_number);
    } else {
      kill(getpid(), signal_number);
    }
    usleep(20000);
    std::ofstream(marker) << "held";
  }
  for (int i = 0; wait_after && i < 1000; ++i) usleep(10000);
  _exit(0);
}

// Every signal from outside whose default ends the process: from a user or a
// front end, from the kernel under a limit (XCPU) or a timer, and the real-time ones.
std::vector<int> Stop_signals() {
  return {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGXCPU,  SIGPWR,
          SIGVTALRM, SIGPROF, SIGIO, SIGSTKFLT, SIGSYS, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
}

// Sets each to its default for the object's life, whatever the test was started
// under (nohup, a shell's trap, a background job), and back again after.
class Default_actions {
 public:
  explicit Default_actions(const std::vector<int>& signals) : signals_(signals), before_(signals.size()) {
    for (std::size_t i = 0; i < signals_.size(); ++i) {
      struct sigaction action = {};
      action.sa_handler = SIG_DFL;
      sigemptyset(&action.sa_mask);
      sigaction(signals_[i], &action, &before_[i]);
    }
  }
  ~Default_actions() {
    for (std::size_t i = 0; i < signals_.size(); ++i) sigaction(signals_[i], &before_[i], nullptr);
  }
  Default_actions(const Default_actions&) = delete;
  Default_actions& operator=(const Default_actions&) = delete;

 private:
  std::vector<int> signals_;
  std::vector<struct sigaction> before_;
};

TEST(Stop_signals_held, SignalThatComesDuringTheHoldEndsTheProcessAfterIt) {
  for (int signal_number : Stop_signals()) {
    for (bool to_reader : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal_number)) + (to_reader ? " to the reader" : " to the process"));
      const Temp_directory dir("signals");
      const std::string marker = dir.File("written_during_hold");
      // A shell's background job starts with SIGQUIT ignored, and the hold leaves an ignored signal alone.
      EXPECT_EXIT(
          {
            std::signal(signal_number, SIG_DFL);
            Signal_during_hold(signal_number, to_reader, marker);
          },
          testing::KilledBySignal(signal_number), "");
      EXPECT_TRUE(std::filesystem::exists(marker));
    }
  }
}

TEST(Stop_signals_held, IgnoredSignalStaysIgnored) {
  const Temp_directory dir("signals");
  const std::string marker = dir.File("written_during_hold");
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        Signal_during_hold(SIGHUP, true, marker, false);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(Stop_signals_held, WithoutASignalTheHoldLeavesTheDefaultsAsTheyWere) {
  const Default_actions defaults(Stop_signals());
  {
    const Stop_signals_held hold;
  }
  EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_DFL);
  EXPECT_EQ(std::signal(SIGHUP, SIG_DFL), SIG_DFL);
  for (int signal_number : Stop_signals()) {
    EXPECT_EQ(std::signal(signal_number, SIG_DFL), SIG_DFL) << strsignal(signal_number);
  }
}

}  // namespace
