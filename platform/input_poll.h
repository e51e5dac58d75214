// Standard input while the engine runs: a reader thread owns it and keeps what
// has arrived, so that the search can ask at every node whether the front end
// has sent anything without a system call, and the command loop reads its
// words from what the reader keeps.
#pragma once

#include <cstdint>

// Blank, tab, line ends, vertical tab, form feed and the zero byte end a word;
// only the other characters make input count as waiting. The reader keeps a
// run of them as one, so that no amount of them holds back a word.
constexpr bool Is_word_separator(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

// Starts the reader. Until it has started (and in a program that never starts
// it, such as a test) standard input is polled and read directly; when no
// thread can be started the engine goes on that way.
void Start_input_reader();

// While on, a word "." that arrives is taken out of the input as it comes, and
// nothing of it counts as waiting: the front end's status request, which an
// analysis leaves unanswered. Any other word switches it off as it arrives (the
// analysis ends there), and a word already waiting keeps it from coming on; a
// "." not yet known to be a whole word when it goes off stays. Nothing without
// the reader.
void Drop_status_requests(bool on);

// 0 when no word of input is waiting; otherwise a positive count (the bytes
// waiting, or 1 when the input has ended, failed or is a file, which makes
// every read succeed at once). Never blocks and never consumes input.
int Input_available();

// The next byte of standard input as an unsigned char, or EOF once the input
// has ended; waits for it.
int Read_input_byte();

// The tick count at which the reader took in the byte that Read_input_byte
// returned last: when the front end's clock began to run for what that byte
// ends, however late the loop came to it. The current tick without the reader.
uint32_t Last_input_arrival();
