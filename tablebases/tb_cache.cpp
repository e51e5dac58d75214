/*
 * Caches blocks of the table files in one caller-supplied buffer, laid out as an array of entry
 * headers followed by one data area per entry. Tb_cache_init carves up the buffer and
 * Tb_cache_reset puts every entry on the free list. Tb_read_value then looks for a block in one of
 * the side's TB_CHAINS chains, chosen by block number. A hit moves to the front of both its chain
 * and the LRU list, while a miss takes a free entry or evicts the LRU tail and loads the block
 * through the decoder or a raw read. Links between entries are entry numbers, but chain heads are
 * pointers kept in each descriptor's buckets, so the two must always be emptied together.
 */
#include "tablebases/tb_cache.h"

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>

#include "platform/regular_file.h"
#include "tablebases/tb_decoder.h"
#include "tablebases/tb_files.h"
#include "tablebases/tb_types.h"

int32_t tb_cache_entries = 0;
unsigned char* tb_cache_base = nullptr;
Tb_cache_entry* tb_cache_headers = nullptr;
unsigned char* tb_cache_data = nullptr;
uint32_t tb_lru_head = TB_NO_ENTRY;
uint32_t tb_lru_tail = TB_NO_ENTRY;
// Free entries are linked through lru_next and stay off the LRU list; between calls each entry is
// on exactly one of the two.
uint32_t tb_free_list = TB_NO_ENTRY;

namespace {

constexpr int MIN_CACHE_BYTES = 32;

Tb_cache_entry& Entry(uint32_t i) { return tb_cache_headers[i]; }
uint32_t Number(const Tb_cache_entry* e) { return static_cast<uint32_t>(e - tb_cache_headers); }
unsigned char* Data(uint32_t i) { return tb_cache_data + static_cast<size_t>(i) * TB_CACHE_DATA_BYTES; }

// Null when the side's chain heads are gone.
Tb_cache_entry** Chain_head(const Tb_cache_entry& e) {
  Tb_cache_entry** chains = tb_descriptors[e.id].buckets[e.side];
  // This matches the chain Tb_read_value picks, because start is always a multiple of
  // TB_BLOCK_SIZE; an evicted entry must be unlinked from the same chain it was pushed on.
  return chains ? &chains[(e.start / TB_BLOCK_SIZE) % TB_CHAINS] : nullptr;
}

void Lru_unlink(uint32_t i) {
  Tb_cache_entry& e = Entry(i);
  if (e.lru_prev != TB_NO_ENTRY) Entry(e.lru_prev).lru_next = e.lru_next;
  else tb_lru_head = e.lru_next;
  if (e.lru_next != TB_NO_ENTRY) Entry(e.lru_next).lru_prev = e.lru_prev;
  else tb_lru_tail = e.lru_prev;
  e.lru_next = e.lru_prev = TB_NO_ENTRY;
}

void Lru_push_head(uint32_t i) {
  Tb_cache_entry& e = Entry(i);
  e.lru_prev = TB_NO_ENTRY;
  e.lru_next = tb_lru_head;
  if (tb_lru_head != TB_NO_ENTRY) Entry(tb_lru_head).lru_prev = i;
  tb_lru_head = i;
  if (tb_lru_tail == TB_NO_ENTRY) tb_lru_tail = i;
}

// A null head still relinks the neighbours; the head itself changes only when it points at this
// entry, and then the next number is turned back into a pointer.
void Chain_unlink(Tb_cache_entry** head, uint32_t i) {
  Tb_cache_entry& e = Entry(i);
  if (e.chain_prev != TB_NO_ENTRY) Entry(e.chain_prev).chain_next = e.chain_next;
  else if (head && *head == &e) *head = e.chain_next == TB_NO_ENTRY ? nullptr : &Entry(e.chain_next);
  if (e.chain_next != TB_NO_ENTRY) Entry(e.chain_next).chain_prev = e.chain_prev;
  e.chain_next = e.chain_prev = TB_NO_ENTRY;
}

void Chain_push_head(Tb_cache_entry** head, uint32_t i) {
  Tb_cache_entry& e = Entry(i);
  e.chain_prev = TB_NO_ENTRY;
  e.chain_next = *head ? Number(*head) : TB_NO_ENTRY;
  if (*head) (*head)->chain_prev = i;
  *head = &e;
}

void Free_push(uint32_t i) {
  Entry(i).lru_next = tb_free_list;
  tb_free_list = i;
}

// A side whose file cannot be read is not read again this run.
void Disable_side(int id, int side) {
  Tb_close_file(id, side);
  tb_descriptors[id].path[side] = nullptr;
}

FILE* Open_side(Tb_descriptor& t, int side) {
  // Tb_close_file nulls the slot, so every closed side, including those closed by the retry below,
  // reopens here on its next read.
  if (t.file[side]) return t.file[side];
  FILE* f = Tb_open_regular_file(t.path[side]);
  if (!f) {
    // Perhaps the process ran out of file handles.
    Tb_close_all_files();
    f = Tb_open_regular_file(t.path[side]);
  }
  t.file[side] = f;
  return f;
}

// Fills entry i with the block that starts at `start`; false when it cannot be read.
bool Load_block(Tb_descriptor& t, int side, uint32_t i, uint32_t start) {
  FILE* f = Open_side(t, side);
  if (!f) return false;
  unsigned char* data = Data(i);
  const Tb_file_info* info = t.info[side];
  if (info) {
    // Each Decode_block_ call reports failure by a non-zero return; the entry's length becomes
    // what was decoded, which may be less than a full block.
    if (!tb_decoder || info->block_size != TB_BLOCK_SIZE) return false;
    const int block = static_cast<int>(start / TB_BLOCK_SIZE);
    if (Decode_block_init(tb_decoder, TB_BLOCK_SIZE, data)) return false;
    if (Decode_block_read(tb_decoder, info, f, block)) return false;
    if (Decode_block_decode(tb_decoder, info, tb_decoder->current_length)) return false;
    Entry(i).length = static_cast<uint32_t>(tb_decoder->current_length);
    return true;
  }
  // Tb_read_value has already checked n < size, so left does not wrap; a registered size of start
  // + 100 reads just 100 bytes.
  const uint32_t left = t.size[side] - start;
  const size_t wanted = left < TB_BLOCK_SIZE ? left : TB_BLOCK_SIZE;
  if (fseeko(f, static_cast<off_t>(start), SEEK_SET) != 0) return false;
  // A raw file shorter than its registered length has changed since: not trusted.
  if (fread(data, 1, wanted, f) != wanted) return false;
  Entry(i).length = static_cast<uint32_t>(wanted);
  return true;
}

}  // namespace

Tb_cache_entry** Tb_new_buckets() {
  return static_cast<Tb_cache_entry**>(std::calloc(TB_CHAINS, sizeof(Tb_cache_entry*)));
}

void Tb_free_buckets(Tb_cache_entry** buckets) { std::free(buckets); }

FILE* Tb_open_regular_file(const char* path) {
  FILE* f = Open_regular_file(path, REGULAR_READ);
  // Whole blocks are read at a time: a stdio buffer would only add a copy.
  if (f) setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

void Tb_close_file(int id, int side) {
  if (id < 0 || id > TB_TABLE_COUNT || side < 0 || side > 1) return;
  FILE*& f = tb_descriptors[id].file[side];
  if (f) fclose(f);
  f = nullptr;
}

void Tb_close_all_files() {
  for (int id = 0; id <= TB_TABLE_COUNT; id++) {
    Tb_close_file(id, 0);
    Tb_close_file(id, 1);
  }
}

int Tb_cache_init(unsigned char* buffer, int size) {
  Tb_close_all_files();
  tb_cache_entries = 0;
  tb_lru_head = tb_lru_tail = tb_free_list = TB_NO_ENTRY;
  if (size < MIN_CACHE_BYTES || !buffer) return 0;
  // Each entry leaves a few spare bytes, enough to align the headers.
  const int entries = size / TB_CACHE_ENTRY_BYTES;
  const uintptr_t misalign = reinterpret_cast<uintptr_t>(buffer) % alignof(Tb_cache_entry);
  // If alignof is 4 and the address lies 3 past a multiple of 4, skip is 1, which the spare bytes
  // absorb.
  const size_t skip = misalign ? alignof(Tb_cache_entry) - misalign : 0;
  tb_cache_base = buffer;
  tb_cache_headers = reinterpret_cast<Tb_cache_entry*>(buffer + skip);
  tb_cache_data = buffer + skip + static_cast<size_t>(entries) * sizeof(Tb_cache_entry);
  tb_cache_entries = entries;
  Tb_cache_reset();
  return 1;
}

// Chain heads are emptied before the headers are rewritten, so no bucket keeps a pointer to an
// entry about to be reused.
void Tb_cache_reset() {
  Tb_close_all_files();
  for (int id = 0; id <= TB_TABLE_COUNT; id++) {
    for (int side = 0; side < 2; side++) {
      Tb_cache_entry** chains = tb_descriptors[id].buckets[side];
      if (chains) {
        for (int c = 0; c < TB_CHAINS; c++) chains[c] = nullptr;
      }
    }
  }
  tb_lru_head = tb_lru_tail = tb_free_list = TB_NO_ENTRY;
  // Pushing from the last entry down leaves entry 0 at the head of the free list, so entries are
  // handed out in ascending order.
  for (int i = tb_cache_entries - 1; i >= 0; i--) {
    Tb_cache_entry& e = Entry(static_cast<uint32_t>(i));
    e = Tb_cache_entry{0, 0, 0, 0, TB_NO_ENTRY, TB_NO_ENTRY, TB_NO_ENTRY, TB_NO_ENTRY};
    Free_push(static_cast<uint32_t>(i));
  }
}

int Tb_read_value(int id, int side, uint32_t n) {
  if (tb_cache_entries <= 0 || id < 1 || id > TB_TABLE_COUNT || side < 0 || side > 1) return TB_NO_VALUE;
  Tb_descriptor& t = tb_descriptors[id];
  Tb_cache_entry** chains = t.buckets[side];
  if (!chains || !t.path[side] || n >= t.size[side]) return TB_NO_VALUE;
  // With blocks of B entries, n = 2B + 5 gives start 2B, offset 5 and chain 2 % TB_CHAINS.
  const uint32_t start = n - n % TB_BLOCK_SIZE;
  Tb_cache_entry** head = &chains[(n / TB_BLOCK_SIZE) % TB_CHAINS];

  for (Tb_cache_entry* e = *head; e;) {
    const uint32_t i = Number(e);
    if (e->start == start && e->id == id && e->side == side) {
      if (i != tb_lru_head) {
        Lru_unlink(i);
        Lru_push_head(i);
      }
      if (*head != e) {
        Chain_unlink(head, i);
        Chain_push_head(head, i);
      }
      // Offsets past the bytes actually loaded give TB_NO_VALUE; a stored byte is returned as a
      // signed char, −128 to 127.
      if (n - start >= e->length) return TB_NO_VALUE;
      return static_cast<signed char>(Data(i)[n - start]);
    }
    e = e->chain_next == TB_NO_ENTRY ? nullptr : &Entry(e->chain_next);
  }

  // With no free entry, every entry is on the LRU list, so the tail exists. It is unlinked from
  // its own chain, possibly another side's, which Chain_head finds from its id and side.
  uint32_t i = tb_free_list;
  if (i != TB_NO_ENTRY) {
    tb_free_list = Entry(i).lru_next;
  } else {
    i = tb_lru_tail;
    Lru_unlink(i);
    Chain_unlink(Chain_head(Entry(i)), i);
  }
  Tb_cache_entry& e = Entry(i);
  e = Tb_cache_entry{id, side, start, 0, TB_NO_ENTRY, TB_NO_ENTRY, TB_NO_ENTRY, TB_NO_ENTRY};
  // The header takes its new owner before loading; a failed load sends the entry back to the free
  // list unlinked, and the side is disabled.
  if (!Load_block(t, side, i, start)) {
    Disable_side(id, side);
    Free_push(i);
    return TB_NO_VALUE;
  }
  Lru_push_head(i);
  Chain_push_head(head, i);
  if (n - start >= e.length) return TB_NO_VALUE;
  return static_cast<signed char>(Data(i)[n - start]);
}
