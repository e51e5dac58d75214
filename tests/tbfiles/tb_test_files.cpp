/*
 * Turns encoded table files held in memory back into bytes, and builds test data: table-like runs,
 * random bytes, and the bytes that encoder items expand to. Decode_bytes and Header_error open a
 * private copy of the input through fmemopen, read the compressed header, and then free everything
 * they took on every path. The generators seed std::mt19937 themselves, so the same size and seed
 * always give the same bytes.
 */
#include "tests/tbfiles/tb_test_files.h"

#include <cstdio>

#include "position/constants.h"
#include "tablebases/tb_decoder.h"
#include "tablebases/tb_files.h"

int Decode_bytes(const Tb_bytes& file, Tb_bytes* out) {
  out->clear();
  // An empty file is reported as a read error before any stream is opened.
  if (file.empty()) return TB_ERR_READ;
  // fmemopen takes a writable buffer, and file is const, so the stream reads from this copy.
  Tb_bytes copy = file;
  FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  if (!f) return TB_ERR_READ;
  Tb_file_info* info = nullptr;
  int err = Tb_read_compressed_header(&info, f);
  Tb_decode_block* d = nullptr;
  // Each step runs only while err is still 0, so err keeps the first failure; the frees and fclose
  // below run on every path, with d and info possibly still null.
  if (!err) err = Decode_block_alloc(&d, Tb_info_block_size(info));
  if (!err) {
    // One block-sized area is reused for every block: each block's bytes are appended to out
    // before the next init overwrites them.
    std::vector<unsigned char> area(Tb_info_block_size(info));
    for (int k = 0; k < Tb_info_block_count(info) && !err; k++) {
      err = Decode_block_init(d, Tb_info_block_size(info), area.data());
      if (!err) err = Decode_block_read(d, info, f, k);
      if (!err) err = Decode_block_decode(d, info, d->current_length);
      if (!err) out->insert(out->end(), d->result, d->result + d->current_length);
    }
  }
  Decode_block_free(d);
  Tb_free_file_info(info);
  fclose(f);
  return err;
}

int Header_error(const Tb_bytes& file) {
  if (file.empty()) return TB_ERR_READ;
  Tb_bytes copy = file;
  FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  Tb_file_info* info = nullptr;
  const int err = Tb_read_compressed_header(&info, f);
  Tb_free_file_info(info);
  fclose(f);
  return err;
}

// A draw of kind from 0 to 9 picks the run. Kinds 0 to 3 give zeros and kind 4 gives a value in
// -20..19, each with runs of 1 to 200. Kinds 5 to 7 give such values in runs of 1 to 12, kind 8
// gives a random byte, and kind 9 copies from just behind.
Tb_bytes Table_like_data(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Tb_bytes out;
  out.reserve(n);
  while (out.size() < n) {
    const int kind = static_cast<int>(rng() % 10);
    size_t run = 1 + rng() % (kind < 5 ? 200 : 12);
    unsigned char v;
    if (kind < 4) v = 0;
    else if (kind < 8) v = static_cast<unsigned char>(static_cast<int>(rng() % 40) - 20);
    else v = static_cast<unsigned char>(rng());
    // Kind 9 needs at least 7 bytes already written so that back, from 1 to 7, stays inside out;
    // before that it falls through to a plain run of the random v.
    if (kind == 9 && out.size() >= 7) {
      // Repeat a short pattern from a little earlier.
      const size_t back = 1 + rng() % 7;
      // Copying one byte at a time with back shorter than run repeats the last back bytes as a
      // pattern, e.g. back 2 after "ab" gives "abab...".
      for (size_t i = 0; i < run && out.size() < n; i++) out.push_back(out[out.size() - back]);
      continue;
    }
    for (size_t i = 0; i < run && out.size() < n; i++) out.push_back(v);
  }
  return out;
}

Tb_bytes Random_data(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Tb_bytes out(n);
  for (unsigned char& b : out) b = static_cast<unsigned char>(rng());
  return out;
}

// A symbol below 256 is a literal byte. Otherwise m = symbol - 256, its low 5 bits are a length
// code and m >> 5 picks one of the 24 distances. Codes 0 to 14 mean lengths 1 to 15; a higher code
// c means 2^(c-14) + extra + 14, e.g. code 16 with extra 3 gives 4 + 3 + 14 = 21.
Tb_bytes Expand_items(const std::vector<Tb_item>& items, const std::array<uint32_t, 24>& distances) {
  Tb_bytes out;
  for (const Tb_item& it : items) {
    if (it.symbol < 256) {
      out.push_back(static_cast<unsigned char>(it.symbol));
      continue;
    }
    const int m = it.symbol - 256;
    const int code = m & 31;
    const uint32_t length = code < 15 ? code + 1 : (1u << (code - 14)) + it.extra + 14;
    const size_t distance = distances[m >> 5];
    if (distance > out.size()) return {};
    // Byte-at-a-time copying lets a match be longer than its distance: distance 1 and length 5
    // after "a" append five more "a".
    for (uint32_t i = 0; i < length; i++) out.push_back(out[out.size() - distance]);
  }
  return out;
}
