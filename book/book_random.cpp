#include "book/book_random.h"

#include <ctime>

#include "position/constants.h"

namespace {

// A 32-bit linear congruential state; the draw takes bits 16 to 30, whose
// period is far longer than that of the low bits.
uint32_t book_random_state = 1;

}  // namespace

void Seed_book_random(uint32_t seed) { book_random_state = seed; }

void Seed_book_random_from_time() {
  Seed_book_random(static_cast<uint32_t>(std::time(nullptr)));
}

int Book_random() {
  book_random_state = book_random_state * BOOK_RANDOM_MULTIPLIER + BOOK_RANDOM_INCREMENT;
  return static_cast<int>((book_random_state >> 16) & BOOK_RANDOM_MASK);
}
