// Test-only writer of compressed table files, in the format the engine's decoder
// reads: the engine itself never writes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Tb_bytes = std::vector<unsigned char>;

// Bits written most significant first.
struct Tb_bit_writer {
  Tb_bytes bytes;
  uint64_t bit_count = 0;
  void Put(uint64_t value, int bits);
  void Align();
};

// One coded symbol of a block with the extra bits of a long match.
struct Tb_item {
  int symbol;
  uint32_t extra;
  int extra_bits;
};
Tb_item Tb_literal(unsigned char byte);
// A match of `length` bytes (1 to 2^18 + 13) at distance number 0 to 23.
Tb_item Tb_match(int distance_number, uint32_t length);

struct Tb_block_plan {
  bool stored = false;
  Tb_bytes bytes;              // a stored block's contents
  std::vector<Tb_item> items;  // a compressed block's symbols
};

struct Tb_encoder_options {
  int block_bits = 13;
  std::array<uint32_t, 24> distances = {1,  2,  3,  4,  5,  6,  7,  8,   9,   10,  11,  12,
                                        14, 16, 20, 24, 32, 48, 64, 128, 256, 512, 1024, 4096};
  int min_match = 3;  // 0: literals only
  bool store_all = false;
  // The file's 1024 code lengths, written as given (a bad set makes a broken file);
  // empty: lengths computed from the symbols used.
  std::vector<uint8_t> code_lengths;
  std::string signature_text = "Belvane test table writer";  // padded with blanks to 58
};

// Huffman code lengths for the frequencies, none above max_length; one used symbol
// gets length 1, none used gives all zeros.
std::vector<uint8_t> Tb_code_lengths_for(const std::vector<uint64_t>& freqs, int max_length);
// The code-length stream of a set of lengths (direct form up to 128 symbols).
void Tb_write_code_lengths(Tb_bit_writer& w, const std::vector<uint8_t>& lengths);

// The whole file for `data` (at least one byte).
Tb_bytes Tb_encode(const Tb_bytes& data, const Tb_encoder_options& options = {});
// A file of given blocks; every block but the last decodes to the block size, the
// last to last_length. Empty when the blocks cannot be written.
Tb_bytes Tb_write_file(const std::vector<Tb_block_plan>& blocks, uint32_t last_length,
                       const Tb_encoder_options& options = {});
// Recomputes the header check value after a test changed header bytes.
void Tb_fix_header_checksum(Tb_bytes& file);
uint32_t Tb_header_length(const Tb_bytes& file);

// Writes bytes to a file; false on failure.
bool Tb_write_bytes(const std::string& path, const Tb_bytes& bytes);
