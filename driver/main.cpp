#include "driver/command_loop.h"
#include "driver/startup.h"

int main() {
  Start_up();
  Run_command_loop();
  Shut_down();
  return 0;
}
