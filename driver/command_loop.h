// The command loop: one word at a time from the command input until "quit" (in
// any case) or the end of the input.
#pragma once

void Run_command_loop();

// One word the loop has read: a command, else a move (a word in move form that
// is no legal move is refused as illegal), else unrecognised.
void Handle_word(const char* word);
