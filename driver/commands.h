// The command table of the loop: protocol commands and the engine's own ones,
// matched case-blind in table order (the first match runs). Every command reads
// its own arguments from the command input.
#pragma once

struct Command {
  const char* word;
  void (*run)();
};

extern const Command command_table[];
extern const int command_count;

// Runs the first command whose word equals the given one; 0 when none does.
int Run_command(const char* word);

// The game state that "new" resets.
void New_game();

