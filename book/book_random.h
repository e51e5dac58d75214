// The library's own pseudo-random source. Its sequence depends on nothing but
// the seed, so a seeded run picks the same library moves on every platform.
#pragma once

#include <cstdint>

void Seed_book_random(uint32_t seed);
// Seeds from the calendar time, as every library load does.
void Seed_book_random_from_time();
// Next draw, 0 to 32767.
int Book_random();
