/*
 * Runs start-up in order, loading settings before the hash tables that take their size, then the
 * command loop until it returns, then shutdown.
 */
#include "book/library.h"
#include "driver/command_loop.h"
#include "driver/driver_globals.h"
#include "driver/settings.h"
#include "driver/startup.h"
#include "platform/input_poll.h"
#include "platform/output.h"

int main() {
  Set_up_console();
  Start_input_reader();
  Build_start_up_tables();
  Seed_random_from_clock();
  Load_settings();
  Prepare_log();
  Print_banner();
  Set_up_tablebases();
  Set_up_hash_tables(ini_hash_mb, Clock_seed());
  Load_opening_library();
  Set_up_game();
  Run_command_loop();
  Shut_down();
  return 0;
}
