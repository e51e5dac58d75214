/*
 * Builds compressed table files for the decoder tests. Tb_encode cuts the data into blocks of
 * 2^block_bits bytes, tokenizes each into literal and match symbols, derives one Huffman code for
 * the whole file, stores raw any block that does not shrink, and hands the plans to Tb_write_file,
 * which lays out the header, bit-packed fields, code lengths, check value and block bytes.
 */
#include "tests/support/tb_encoder.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <queue>

#include "position/constants.h"
#include "tablebases/tb_checksum.h"

namespace {

constexpr uint32_t MAX_MATCH = (1u << 18) + 13;

void Put_be32(Tb_bytes& out, size_t at, uint32_t v) {
  out[at] = static_cast<unsigned char>(v >> 24);
  out[at + 1] = static_cast<unsigned char>(v >> 16);
  out[at + 2] = static_cast<unsigned char>(v >> 8);
  out[at + 3] = static_cast<unsigned char>(v);
}

// A code: canonical values per symbol, or none for the codes that take no bits.
struct Code {
  std::vector<uint8_t> lengths;
  std::vector<uint32_t> values;
  bool no_bits = false;
};

Code Make_code(const std::vector<uint8_t>& lengths) {
  Code c;
  c.lengths = lengths;
  c.values.assign(lengths.size(), 0);
  uint32_t count[33] = {};
  int used = 0;
  for (uint8_t l : lengths) {
    if (l) {
      count[l]++;
      used++;
    }
  }
  // A code with no symbols, or with one symbol of length 1 as Tb_code_lengths_for gives a lone
  // symbol, writes no bits per symbol.
  c.no_bits = used == 0 || (used == 1 && count[1] == 1);
  uint32_t next[33] = {};
  uint32_t code = 0;
  // Canonical assignment, e.g. lengths {2,1,3,3} give symbol 1 "0", symbol 0 "10", and symbols 2
  // and 3 "110" and "111".
  for (int len = 1; len <= 32; len++) {
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }
  for (size_t s = 0; s < lengths.size(); s++) {
    if (lengths[s]) c.values[s] = next[lengths[s]]++;
  }
  return c;
}

void Put_symbol(Tb_bit_writer& w, const Code& c, int symbol) {
  if (c.no_bits) return;
  w.Put(c.values[symbol], c.lengths[symbol]);
}

void Write_direct_lengths(Tb_bit_writer& w, const std::vector<uint8_t>& lengths) {
  // The width is the bits needed for the largest length, e.g. 5 needs 3; it is sent in 5 bits,
  // then each length in that width, and after each zero a 4-bit count of up to 15 further zeros.
  int width = 0;
  for (uint8_t l : lengths) {
    while ((1u << width) <= l) width++;
  }
  w.Put(width, 5);
  for (size_t i = 0; i < lengths.size();) {
    w.Put(lengths[i], width);
    if (lengths[i++] != 0) continue;
    int zeros = 0;
    while (zeros < 15 && i < lengths.size() && lengths[i] == 0) {
      zeros++;
      i++;
    }
    w.Put(zeros, 4);
  }
}

// Code A symbol, then for a repeat the code B symbol and its extra bits.
struct Length_item {
  int a;
  int b;
  uint32_t extra;
  int extra_bits;
};

void Write_coded_lengths(Tb_bit_writer& w, const std::vector<uint8_t>& lengths) {
  std::vector<Length_item> items;
  // A run of one is its length as an A symbol; runs of 2 to 33 are the length plus 32 with B
  // symbol run - 2; longer runs take B symbol 32 + e and e extra bits, e.g. 35 gives e 1 and extra
  // 0, 37 gives e 2.
  for (size_t i = 0; i < lengths.size();) {
    size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == lengths[i]) run++;
    if (run < 2) {
      items.push_back({lengths[i], -1, 0, 0});
    } else if (run <= 33) {
      items.push_back({lengths[i] + 32, static_cast<int>(run) - 2, 0, 0});
    } else {
      int e = 0;
      while ((2u << e) + 32 < run) e++;
      items.push_back({lengths[i] + 32, 32 + e, static_cast<uint32_t>(run - (1u << e) - 33), e});
    }
    i += run;
  }
  std::vector<uint64_t> freq_a(64, 0), freq_b(64, 0);
  for (const Length_item& it : items) {
    freq_a[it.a]++;
    if (it.b >= 0) freq_b[it.b]++;
  }
  // Both small codes are capped at 15 and sent as one length stream; its first 64 lengths are code
  // A's, the rest code B's.
  std::vector<uint8_t> small = Tb_code_lengths_for(freq_a, 15);
  std::vector<uint8_t> small_b = Tb_code_lengths_for(freq_b, 15);
  small.insert(small.end(), small_b.begin(), small_b.end());
  Tb_write_code_lengths(w, small);
  const Code a = Make_code(std::vector<uint8_t>(small.begin(), small.begin() + 64));
  const Code b = Make_code(small_b);
  for (const Length_item& it : items) {
    Put_symbol(w, a, it.a);
    if (it.b < 0) continue;
    Put_symbol(w, b, it.b);
    w.Put(it.extra, it.extra_bits);
  }
}

// Greedy matching over the 24 distances.
std::vector<Tb_item> Tokenize(const unsigned char* p, size_t n, const Tb_encoder_options& o) {
  std::vector<Tb_item> items;
  for (size_t pos = 0; pos < n;) {
    size_t best = 0;
    int best_d = -1;
    // min_match 0 skips the search, so every byte becomes a literal.
    if (o.min_match > 0) {
      for (int d = 0; d < 24; d++) {
        const size_t dist = o.distances[d];
        if (dist > pos) continue;
        size_t len = 0;
        // The source may overlap the match itself, e.g. "abcabcabc" at position 3 matches 6 bytes
        // at distance 3.
        const size_t limit = std::min<size_t>(n - pos, MAX_MATCH);
        while (len < limit && p[pos + len] == p[pos + len - dist]) len++;
        // Strict comparison keeps the lowest distance number among equally long matches.
        if (len > best) {
          best = len;
          best_d = d;
        }
      }
    }
    if (best_d >= 0 && best >= static_cast<size_t>(o.min_match)) {
      items.push_back(Tb_match(best_d, static_cast<uint32_t>(best)));
      pos += best;
    } else {
      items.push_back(Tb_literal(p[pos]));
      pos++;
    }
  }
  return items;
}

std::vector<uint8_t> File_lengths(const std::vector<Tb_block_plan>& blocks, const Tb_encoder_options& o) {
  // Given lengths replace the computed ones; otherwise only symbols of compressed blocks are
  // counted, since stored blocks are written raw.
  if (!o.code_lengths.empty()) return o.code_lengths;
  std::vector<uint64_t> freqs(TB_FILE_SYMBOLS, 0);
  for (const Tb_block_plan& b : blocks) {
    if (b.stored) continue;
    for (const Tb_item& it : b.items) freqs[it.symbol]++;
  }
  return Tb_code_lengths_for(freqs, TB_MAX_CODE_LENGTH);
}

Tb_bytes Block_bits(const std::vector<Tb_item>& items, const Code& code) {
  Tb_bit_writer w;
  for (const Tb_item& it : items) {
    Put_symbol(w, code, it.symbol);
    w.Put(it.extra, it.extra_bits);
  }
  w.Align();
  return w.bytes;
}

}  // namespace

void Tb_bit_writer::Put(uint64_t value, int bits) {
  for (int i = bits - 1; i >= 0; i--) {
    if (bit_count % 8 == 0) bytes.push_back(0);
    if ((value >> i) & 1) bytes.back() |= static_cast<unsigned char>(0x80 >> (bit_count % 8));
    bit_count++;
  }
}

// Moves the count to the end of the last byte, so the next Put starts a new byte and the skipped
// bits stay zero.
void Tb_bit_writer::Align() { bit_count = bytes.size() * 8; }

Tb_item Tb_literal(unsigned char byte) { return {byte, 0, 0}; }

Tb_item Tb_match(int distance_number, uint32_t length) {
  const int base = 256 + distance_number * 32;
  // Each distance number owns 32 symbols from 256 + 32 × number: lengths 1 to 15 take the first
  // 15, longer ones 14 + n with n extra bits, e.g. 16 is n 1 extra 0, 18 is n 2 extra 0.
  if (length <= 15) return {base + static_cast<int>(length) - 1, 0, 0};
  int n = 1;
  while ((2u << n) + 13 < length) n++;
  return {base + n + 14, length - (1u << n) - 14, n};
}

std::vector<uint8_t> Tb_code_lengths_for(const std::vector<uint64_t>& freqs_in, int max_length) {
  std::vector<uint64_t> freqs = freqs_in;
  const size_t n = freqs.size();
  std::vector<uint8_t> lengths(n, 0);
  std::vector<size_t> used;
  for (size_t s = 0; s < n; s++) {
    if (freqs[s]) used.push_back(s);
  }
  if (used.empty()) return lengths;
  if (used.size() == 1) {
    lengths[used[0]] = 1;
    return lengths;
  }
  // Builds the tree with a min-heap, ties going to the lower node id; if a leaf lies deeper than
  // max_length, every used frequency is halved, floored at 1 so no symbol drops out, and the tree
  // is built again.
  for (;;) {
    // Nodes 0..n-1 are symbols; merged nodes follow.
    std::vector<uint64_t> weight(freqs);
    std::vector<size_t> parent(n, 0);
    using Node = std::pair<uint64_t, size_t>;
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
    for (size_t s : used) heap.push({weight[s], s});
    while (heap.size() > 1) {
      const Node x = heap.top();
      heap.pop();
      const Node y = heap.top();
      heap.pop();
      const size_t id = weight.size();
      weight.push_back(x.first + y.first);
      parent.push_back(0);
      parent[x.second] = id;
      parent[y.second] = id;
      heap.push({x.first + y.first, id});
    }
    const size_t root = weight.size() - 1;
    std::vector<int> depth(weight.size(), 0);
    // Merged nodes have higher ids than their children, so walking ids downward fills each
    // parent's depth before its children's; unused symbols are skipped.
    for (size_t id = root; id-- > 0;) {
      if (id >= n || freqs[id]) depth[id] = depth[parent[id]] + 1;
    }
    int deepest = 0;
    for (size_t s : used) deepest = std::max(deepest, depth[s]);
    if (deepest <= max_length) {
      for (size_t s : used) lengths[s] = static_cast<uint8_t>(depth[s]);
      return lengths;
    }
    for (size_t s : used) freqs[s] = std::max<uint64_t>(1, freqs[s] / 2);
  }
}

void Tb_write_code_lengths(Tb_bit_writer& w, const std::vector<uint8_t>& lengths) {
  const bool empty = std::all_of(lengths.begin(), lengths.end(), [](uint8_t l) { return l == 0; });
  // One leading bit marks a set with no lengths at all, after which nothing follows.
  w.Put(empty ? 1 : 0, 1);
  if (empty) return;
  if (lengths.size() > static_cast<size_t>(TB_DIRECT_LENGTHS_MAX)) {
    Write_coded_lengths(w, lengths);
  } else {
    Write_direct_lengths(w, lengths);
  }
}

Tb_bytes Tb_write_file(const std::vector<Tb_block_plan>& blocks, uint32_t last_length,
                       const Tb_encoder_options& o) {
  const int b = o.block_bits;
  const uint32_t block_size = 1u << b;
  if (blocks.empty() || last_length < 1 || last_length > block_size) return {};
  const Code code = Make_code(File_lengths(blocks, o));
  std::vector<Tb_bytes> stored;
  for (size_t k = 0; k < blocks.size(); k++) {
    const uint32_t decoded = k + 1 == blocks.size() ? last_length : block_size;
    Tb_bytes bytes = blocks[k].stored ? blocks[k].bytes : Block_bits(blocks[k].items, code);
    if (!blocks[k].stored) {
      // A compressed block must not look stored, nor have no bytes at all.
      if (bytes.empty() || bytes.size() == decoded) bytes.push_back(0);
    }
    // Any block longer than the block size makes the result empty.
    if (bytes.size() > block_size) return {};
    stored.push_back(std::move(bytes));
  }

  Tb_bytes header(COMPRESSED_FIXED_HEADER + 8 * blocks.size(), 0);
  // The text is padded with blanks, then CR LF at 58 and 59; bytes 70 to 79 hold block bits,
  // distance count, block count and format tag.
  std::string text = o.signature_text;
  text.resize(COMPRESSED_SIGNATURE_TEXT, ' ');
  std::copy(text.begin(), text.end(), header.begin());
  header[58] = '\r';
  header[59] = '\n';
  header[70] = static_cast<unsigned char>(b);
  header[71] = COMPRESSED_DISTANCES;
  Put_be32(header, 72, static_cast<uint32_t>(blocks.size()));
  Put_be32(header, 76, COMPRESSED_FORMAT_TAG);
  Tb_bit_writer fields;
  const uint32_t field_mask = block_size - 1;
  // Sizes are masked to b bits, so a full block, e.g. 8192 bytes with b = 13, is written as 0; the
  // last length and the 24 distances follow in the same width.
  for (const Tb_bytes& s : stored) fields.Put(static_cast<uint32_t>(s.size()) & field_mask, b);
  fields.Put(last_length & field_mask, b);
  for (uint32_t d : o.distances) fields.Put(d & field_mask, b);
  fields.Align();
  Tb_write_code_lengths(fields, code.lengths);
  fields.Align();
  header.insert(header.end(), fields.bytes.begin(), fields.bytes.end());
  // Four bytes are reserved for the check value; the header length at 64 counts them and is
  // written before the check value is computed over the bytes before them.
  header.resize(header.size() + 4);
  Put_be32(header, 64, static_cast<uint32_t>(header.size()));
  Tb_fix_header_checksum(header);
  for (const Tb_bytes& s : stored) header.insert(header.end(), s.begin(), s.end());
  return header;
}

Tb_bytes Tb_encode(const Tb_bytes& data, const Tb_encoder_options& o) {
  const size_t block_size = size_t{1} << o.block_bits;
  if (data.empty()) return {};
  std::vector<Tb_block_plan> blocks;
  for (size_t at = 0; at < data.size(); at += block_size) {
    const size_t n = std::min(block_size, data.size() - at);
    Tb_block_plan plan;
    plan.bytes.assign(data.begin() + at, data.begin() + at + n);
    plan.stored = o.store_all;
    if (!plan.stored) plan.items = Tokenize(data.data() + at, n, o);
    blocks.push_back(std::move(plan));
  }
  // E.g. 10000 bytes with block_bits 13 give two blocks and a last length of 1808.
  const uint32_t last_length = static_cast<uint32_t>(data.size() - (blocks.size() - 1) * block_size);
  // Blocks that do not shrink are stored; that changes the code, so check again.
  for (bool changed = true; changed;) {
    changed = false;
    const Code code = Make_code(File_lengths(blocks, o));
    for (Tb_block_plan& plan : blocks) {
      // A block stays compressed only if its bits save at least two bytes over the raw contents.
      if (!plan.stored && Block_bits(plan.items, code).size() + 1 >= plan.bytes.size() &&
          o.code_lengths.empty()) {
        plan.stored = true;
        changed = true;
      }
    }
  }
  return Tb_write_file(blocks, last_length, o);
}

uint32_t Tb_header_length(const Tb_bytes& file) {
  return static_cast<uint32_t>(file[64]) << 24 | static_cast<uint32_t>(file[65]) << 16 |
         static_cast<uint32_t>(file[66]) << 8 | file[67];
}

void Tb_fix_header_checksum(Tb_bytes& file) {
  const size_t h = Tb_header_length(file);
  if (h < 4 || h > file.size()) return;
  Put_be32(file, h - 4, Tb_checksum(file.data(), h - 4, 0));
}

bool Tb_write_bytes(const std::string& path, const Tb_bytes& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}
