/*
 * Takes blocks as private anonymous read-write mappings and unmaps them; size 0 or a failed map
 * gives nullptr.
 */
#include "platform/zeroed_memory.h"

#include <sys/mman.h>

void* Take_zeroed_block(size_t bytes) {
  if (bytes == 0) return nullptr;
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : block;
}

void Release_zeroed_block(void* block, size_t bytes) {
  if (block != nullptr) munmap(block, bytes);
}
