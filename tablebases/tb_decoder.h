// Compressed table files: the header record, the canonical-code tables and the
// block decoder. Every field and every block is read as untrusted input: a bad
// file yields an error code, never a read or write outside a buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "position/constants.h"

// Error codes: the low 8 bits are the kind (TB_ERR_...), the bits above name the check.
constexpr int Tb_error(int kind, int check) { return check << 8 | kind; }
constexpr int Tb_error_kind(int code) { return code & 255; }

struct Tb_file_info {
  int16_t decode_table[TB_DECODE_TABLE_ENTRIES];  // the file's 1024 symbols, 13-bit primary
  uint32_t distances[COMPRESSED_DISTANCES];       // match distances, 1 .. block size
  uint64_t* offsets;     // block_count + 1 file offsets: each block's start, then the end
  int32_t block_size;
  int32_t last_length;   // decoded length of the last block
  int32_t block_count;
};

// The first 64 bytes of a compressed file: 58 printable characters, CR, LF and four
// zero bytes. The text itself is not checked; the header checksum guards the rest.
bool Tb_signature_plausible(const unsigned char* first_bytes);

// Bits are taken most significant first. Bytes past `size` read as zero, and
// `Tb_bits_overrun` tells when more bits were consumed than the bytes hold.
struct Tb_bit_reader {
  const unsigned char* data;
  uint64_t size;   // bytes
  uint64_t pos;    // next byte to load
  uint64_t bits;   // loaded bits, the next one at the top
  int count;       // loaded bits not yet consumed
};

inline void Tb_bits_start(Tb_bit_reader* r, const unsigned char* data, uint64_t size) {
  r->data = data;
  r->size = size;
  r->pos = 0;
  r->bits = 0;
  r->count = 0;
}

// Afterwards at least 56 bits are loaded.
inline void Tb_bits_refill(Tb_bit_reader* r) {
  if (r->count > 56) return;
  if (r->size >= 8 && r->pos <= r->size - 8) {
    uint64_t v;
    std::memcpy(&v, r->data + r->pos, 8);
    v = __builtin_bswap64(v);
    // Bits below `count` that this loads again are the same stream bits, so OR is safe.
    r->bits |= v >> r->count;
    r->pos += (63 - r->count) >> 3;
    r->count |= 56;
    return;
  }
  while (r->count <= 56) {
    uint64_t byte = r->pos < r->size ? r->data[r->pos] : 0;
    r->bits |= byte << (56 - r->count);
    r->pos++;
    r->count += 8;
  }
}

inline uint32_t Tb_bits_peek(const Tb_bit_reader* r, int n) {
  return static_cast<uint32_t>(r->bits >> (64 - n));
}

inline void Tb_bits_consume(Tb_bit_reader* r, int n) {
  r->bits <<= n;
  r->count -= n;
}

// n from 0 to 32; refills itself.
inline uint32_t Tb_bits_get(Tb_bit_reader* r, int n) {
  if (n == 0) return 0;
  Tb_bits_refill(r);
  uint32_t v = Tb_bits_peek(r, n);
  Tb_bits_consume(r, n);
  return v;
}

inline bool Tb_bits_overrun(const Tb_bit_reader* r) {
  return r->pos * 8 - static_cast<uint64_t>(r->count) > r->size * 8;
}

// Decode tables: (1 << bits) primary entries, then two entries per symbol for node
// pairs. A primary entry holds symbol * 32 + code length for a code of at most
// `bits` bits, else minus the index of a node pair; a pair entry holds a symbol or
// minus the index of the next pair. The empty code and a single code of length 1
// decode their symbol with no bits.
constexpr int Huffman_table_entries(int symbols, int bits) { return (1 << bits) + 2 * symbols; }

int Huffman_build_table(int16_t* table, const uint8_t* lengths, int symbols, int bits);
int Huffman_read_lengths(Tb_bit_reader* r, uint8_t* lengths, int symbols);

// The caller refills the reader first (a code is at most 31 bits).
inline int Huffman_decode(const int16_t* table, int bits, Tb_bit_reader* r) {
  int e = table[Tb_bits_peek(r, bits)];
  if (e >= 0) {
    Tb_bits_consume(r, e & 31);
    return e >> 5;
  }
  Tb_bits_consume(r, bits);
  for (;;) {
    e = table[-e + static_cast<int>(Tb_bits_peek(r, 1))];
    Tb_bits_consume(r, 1);
    if (e >= 0) return e;
  }
}

// The decoder record: one block at a time, decoded straight into the output area.
struct Tb_decode_block {
  unsigned char* result;    // the decoded data of the current block
  int32_t available;        // bytes of it decoded so far
  int32_t decoded_length;   // of the current block
  int32_t block_number;
  unsigned char* output;    // output area of at least the block size
  int32_t current_length;   // decoded length of the block being decoded
  unsigned char* input;     // capacity + TB_INPUT_PADDING bytes
  int32_t capacity;         // largest block size this record takes
  int32_t stored_length;
  uint32_t out_pos;
  uint32_t match_pending;   // bytes of a cut match still to copy
  uint32_t match_distance;
  int32_t started;          // the bit stream of the current block is loaded
  Tb_bit_reader reader;
  int32_t current_block;
  uint32_t magic;
};

// The one decoder record of the engine; null until Tb_decoder_alloc.
extern Tb_decode_block* tb_decoder;

int Decode_block_alloc(Tb_decode_block** out, int block_size);
void Decode_block_free(Tb_decode_block* d);
int Decode_block_init(Tb_decode_block* d, int block_size, unsigned char* output);
int Decode_block_read(Tb_decode_block* d, const Tb_file_info* info, FILE* file, int block);
int Decode_block_decode(Tb_decode_block* d, const Tb_file_info* info, int wanted);
int Decode_block_run(const Tb_file_info* info, Tb_decode_block* d, uint32_t end);
