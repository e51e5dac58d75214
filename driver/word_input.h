// Words from standard input and from the settings file. A word is a run of
// characters between white space; a word longer than its buffer is read whole
// and cut, so it never spills into the next word.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Reads the next word of the stream into buf (at most size - 1 characters and
// the zero). Returns the word's whole length before any cut, 0 at the end of the
// stream. *last_char, when given, receives the word's true last character.
int Read_word(FILE* in, char* buf, int size, char* last_char = nullptr);

// A stream of which no more than a number of bytes is read, separators
// included: a file of zero bytes is one endless run of separators.
struct Bounded_input {
  FILE* in;
  long bytes_left;
  int cut;  // the stream went on past the bound
};
// As Read_word, within the bound. A word that runs on past the bound is cut
// off by it and no word of the stream: 0 is returned, as at the end.
int Read_word(Bounded_input& input, char* buf, int size);

// A signed integer written in decimal, with "0x" in hexadecimal or with a
// leading zero in octal. The whole word must be the number; values beyond the
// range of int are clamped to it. Returns 1 and *value, or 0 for no number.
int Parse_int(const char* word, int* value);

int Clamp_to_int(int64_t value);
int Equal_ignoring_case(const char* a, const char* b);

// ------------------------------------------------ the command input
// The loop and the commands read from one stream, standard input (through its
// reader, once started) unless a test replaces it; a replaced stream is read as
// it is, and the input poll still watches standard input. Standard output is
// flushed before every read, so that a line printed in pieces is complete
// before the engine waits.
void Set_command_input(FILE* in);
// Once the input has ended, every read fails and the loop ends as on "quit".
int Input_ended();
// The tick count at which the last byte read arrived from the front end, so
// that a move's time runs from the word that asked for it; the current tick
// for a test's stream.
uint32_t Last_command_arrival();

// The loop's next word: a word given back by a command, else the next one read.
// Returns 0 when the input has ended.
int Next_loop_word(char* buf, int size);
// A command's word argument; 0 when the input has ended.
int Read_word_argument(char* buf, int size, char* last_char = nullptr);
// A command's integer argument. A word that is no number is given back to the
// loop as its next word and 0 is returned; *value is then untouched.
int Read_int_argument(int* value);
// A command's number argument in hundredths: an integer as Read_int_argument
// reads it, or a decimal fraction such as 0.5 or -2.25, rounded to the
// hundredth. A word that is neither is given back as Read_int_argument does.
int Read_hundredths_argument(int64_t* hundredths);
// Hundredths as the number they stand for: 300 is "3", 250 "2.5", -5 "-0.05".
std::string Hundredths_text(int64_t hundredths);
