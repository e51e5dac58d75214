// Large blocks taken straight from the system. Every byte reads as zero until
// it is written, and a page costs no memory before it is first touched, so a
// block of gigabytes is had at once however large it is.
#pragma once

#include <cstddef>

// A page-aligned block of the given size, or nullptr when the system cannot
// give that much (or the size is 0).
void* Take_zeroed_block(size_t bytes);

// Gives back a block of Take_zeroed_block, with the size it was taken with.
void Release_zeroed_block(void* block, size_t bytes);
