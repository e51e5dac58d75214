// Coordinate text as the library files and the builder's move words hold it:
// square names of a file letter and a rank digit.
#pragma once

constexpr bool Is_file_letter(int c) { return c >= 'a' && c <= 'h'; }
constexpr bool Is_rank_digit(int c) { return c >= '1' && c <= '8'; }
