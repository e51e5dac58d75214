// Coordinate text as the library files and the builder's move words hold it:
// square names of a file letter and a rank digit.
#pragma once

constexpr bool Is_file_letter(int c) { return c >= 'a' && c <= 'h'; }
constexpr bool Is_rank_digit(int c) { return c >= '1' && c <= '8'; }

// The board index of the square named by the first two characters, 0 for none.
int Square_of_text(const char* text);
