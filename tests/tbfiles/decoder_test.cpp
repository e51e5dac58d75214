/*
 * Encodes data with the test encoder and requires Decode_bytes to give it back, then pins single
 * parts of the decoder: stored against compressed blocks, hand-planned blocks of literals and
 * matches, decoding one block in steps, long, empty and single-symbol Huffman codes, the
 * code-length stream and the bit reader. Tb_write_file builds a file from explicit block plans,
 * Expand_items gives the bytes those plans should decode to, and Tb_encoder_options sets the
 * distances, the match length bound, forced code lengths or storing every block.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "position/constants.h"
#include "tablebases/tb_decoder.h"
#include "tablebases/tb_files.h"
#include "tests/tbfiles/tb_test_files.h"

namespace {

constexpr size_t BLOCK = TB_BLOCK_SIZE;

void Expect_round_trip(const Tb_bytes& data, const Tb_encoder_options& o = {}) {
  const Tb_bytes file = Tb_encode(data, o);
  ASSERT_FALSE(file.empty());
  Tb_bytes out;
  ASSERT_EQ(Decode_bytes(file, &out), 0);
  ASSERT_EQ(out.size(), data.size());
  EXPECT_TRUE(out == data);
}

// Counts of stored and compressed blocks of an encoded file.
void Block_kinds(const Tb_bytes& file, int* stored, int* compressed) {
  Tb_bytes copy = file;
  // fmemopen needs a writable buffer, so the file is read from a copy.
  FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  Tb_file_info* info = nullptr;
  ASSERT_EQ(Tb_read_compressed_header(&info, f), 0);
  *stored = *compressed = 0;
  for (int k = 0; k < info->block_count; k++) {
    const uint64_t len = info->offsets[k + 1] - info->offsets[k];
    const int32_t decoded = k == info->block_count - 1 ? info->last_length : info->block_size;
    (len == static_cast<uint64_t>(decoded) ? *stored : *compressed) += 1;
  }
  Tb_free_file_info(info);
  fclose(f);
}

TEST(Decoder, RoundTripsOfTableLikeRandomAndRunData) {
  Expect_round_trip(Table_like_data(5 * BLOCK + 1234, 1));
  Expect_round_trip(Random_data(3 * BLOCK + 17, 2));
  // Also all zeros, a single byte and exactly one full block.
  Expect_round_trip(Tb_bytes(4 * BLOCK, 0));
  Expect_round_trip(Tb_bytes(1, 42));
  Expect_round_trip(Tb_bytes(BLOCK, 7));
  Tb_encoder_options literals;
  literals.min_match = 0;
  Expect_round_trip(Table_like_data(2 * BLOCK + 5, 3), literals);
  Tb_encoder_options short_matches;
  short_matches.min_match = 1;
  Expect_round_trip(Table_like_data(2 * BLOCK + 5, 4), short_matches);
}

TEST(Decoder, StoredAndCompressedBlocksAndAShortLastBlock) {
  Tb_bytes data = Table_like_data(BLOCK, 5);
  const Tb_bytes noise = Random_data(BLOCK, 6);
  data.insert(data.end(), noise.begin(), noise.end());
  const Tb_bytes tail = Table_like_data(1000, 7);
  data.insert(data.end(), tail.begin(), tail.end());
  // The table-like block should compress, the random one should be stored, and the 1000-byte tail
  // is a short last block.
  const Tb_bytes file = Tb_encode(data);
  int stored = 0, compressed = 0;
  Block_kinds(file, &stored, &compressed);
  EXPECT_GE(stored, 1);
  EXPECT_GE(compressed, 2);
  Tb_bytes out;
  ASSERT_EQ(Decode_bytes(file, &out), 0);
  EXPECT_TRUE(out == data);

  Tb_encoder_options all_stored;
  // store_all stores every block, including those that would compress.
  all_stored.store_all = true;
  Expect_round_trip(data, all_stored);
}

// Random valid items: literals and matches of every length code and distance.
std::vector<Tb_item> Random_items(std::mt19937& rng, size_t length, const std::array<uint32_t, 24>& distances) {
  std::vector<Tb_item> items;
  size_t produced = 0;
  while (produced < length) {
    const size_t left = length - produced;
    const int d = static_cast<int>(rng() % 24);
    // A literal at the block's start, one time in three, or when the chosen distance would reach
    // before the block's first byte.
    if (produced == 0 || rng() % 3 == 0 || distances[d] > produced) {
      items.push_back(Tb_literal(static_cast<unsigned char>(rng())));
      produced++;
      continue;
    }
    // Half the time 1 to 16, else up to 2^k for k from 1 to 12; cut to what is left so the block
    // ends exactly at length.
    size_t len = rng() % 2 ? 1 + rng() % 16 : 1 + rng() % (1u << (1 + rng() % 12));
    if (len > left) len = left;
    items.push_back(Tb_match(d, static_cast<uint32_t>(len)));
    produced += len;
  }
  return items;
}

TEST(Decoder, MatchesOfEveryDistanceAndLength) {
  Tb_encoder_options o;
  std::mt19937 rng(11);
  std::vector<Tb_block_plan> blocks(3);
  Tb_bytes expected;
  for (size_t k = 0; k < blocks.size(); k++) {
    // Two full blocks and a 3000-byte last block, which is also the last length passed to
    // Tb_write_file.
    const size_t len = k + 1 == blocks.size() ? 3000 : BLOCK;
    blocks[k].items = Random_items(rng, len, o.distances);
    const Tb_bytes part = Expand_items(blocks[k].items, o.distances);
    ASSERT_EQ(part.size(), len);
    expected.insert(expected.end(), part.begin(), part.end());
  }
  Tb_bytes out;
  ASSERT_EQ(Decode_bytes(Tb_write_file(blocks, 3000, o), &out), 0);
  EXPECT_TRUE(out == expected);
}

TEST(Decoder, ShortMatchesRepeatTheBytesBefore) {
  Tb_encoder_options o;
  Tb_block_plan block;
  // a, one more a (distance 1), b, then 20 bytes at distance 2 (ab ten times),
  // then 17 bytes at distance 1 (length code 15 with the extra bit 1).
  block.items = {Tb_literal('a'), Tb_match(0, 1), Tb_literal('b'), Tb_match(1, 20), Tb_match(0, 17)};
  // Matches come after the 256 literal symbols, so length code 15 is symbol 271.
  EXPECT_EQ(Tb_match(0, 17).symbol, 256 + 15);
  EXPECT_EQ(Tb_match(0, 17).extra, 1u);
  Tb_bytes expected = {'a', 'a', 'b'};
  for (int i = 0; i < 20; i++) expected.push_back(i % 2 ? 'b' : 'a');
  for (int i = 0; i < 17; i++) expected.push_back('b');
  Tb_bytes out;
  ASSERT_EQ(Decode_bytes(Tb_write_file({block}, static_cast<uint32_t>(expected.size()), o), &out), 0);
  EXPECT_TRUE(out == expected);
}

TEST(Decoder, DecodesInStepsAsWellAsWhole) {
  Tb_encoder_options o;
  std::mt19937 rng(12);
  Tb_block_plan block;
  block.items = Random_items(rng, BLOCK, o.distances);
  const Tb_bytes expected = Expand_items(block.items, o.distances);
  Tb_bytes file = Tb_write_file({block, block}, BLOCK, o);
  FILE* f = fmemopen(file.data(), file.size(), "rb");
  Tb_file_info* info = nullptr;
  ASSERT_EQ(Tb_read_compressed_header(&info, f), 0);
  Tb_decode_block* d = nullptr;
  ASSERT_EQ(Decode_block_alloc(&d, TB_BLOCK_SIZE), 0);
  Tb_bytes area(BLOCK);
  ASSERT_EQ(Decode_block_init(d, TB_BLOCK_SIZE, area.data()), 0);
  // Block 1 has the same plan as block 0.
  ASSERT_EQ(Decode_block_read(d, info, f, 1), 0);
  // Each call asks for 1 to 700 bytes more than the last and must leave at least that many
  // decoded.
  for (int wanted = 1; wanted < static_cast<int>(BLOCK); wanted += 1 + static_cast<int>(rng() % 700)) {
    ASSERT_EQ(Decode_block_decode(d, info, wanted), 0);
    ASSERT_GE(d->available, wanted);
  }
  ASSERT_EQ(Decode_block_decode(d, info, TB_BLOCK_SIZE), 0);
  EXPECT_TRUE(area == expected);
  Decode_block_free(d);
  Tb_free_file_info(info);
  fclose(f);
}

// A complete code whose lengths run 1, 2, ..., longest - 1, longest, longest
// over the bytes 0, 1, ...; every byte of it appears in the data.
void Expect_long_codes(int longest) {
  Tb_encoder_options o;
  o.min_match = 0;
  o.code_lengths.assign(TB_FILE_SYMBOLS, 0);
  // Lengths 1 to longest - 1 and then longest twice fill the code space exactly; longest 3 gives
  // 1, 2, 3, 3 for bytes 0 to 3.
  for (int s = 0; s < longest; s++) o.code_lengths[s] = static_cast<uint8_t>(s + 1);
  o.code_lengths[longest] = static_cast<uint8_t>(longest);
  Tb_bytes data(2 * BLOCK + 300, 0);
  std::mt19937 rng(longest);
  for (size_t i = 0; i < data.size(); i += 37) data[i] = static_cast<unsigned char>(rng() % (longest + 1));
  // Every symbol of the code appears at least once, so each length is decoded.
  for (int s = 0; s <= longest; s++) data[BLOCK + 1000 + s] = static_cast<unsigned char>(s);
  const Tb_bytes file = Tb_encode(data, o);
  int stored = 0, compressed = 0;
  Block_kinds(file, &stored, &compressed);
  // The forced code must be used, so no block is stored.
  EXPECT_EQ(stored, 0);
  Tb_bytes out;
  ASSERT_EQ(Decode_bytes(file, &out), 0);
  EXPECT_TRUE(out == data) << longest;
}

TEST(Decoder, CodesLongerThanThePrimaryTable) {
  Expect_long_codes(14);
  Expect_long_codes(20);
  // 31 is the longest length; a length of 32 is rejected.
  Expect_long_codes(31);
}

TEST(Decoder, EmptyCodeDecodesZerosWithNoBits) {
  Tb_encoder_options o;
  o.code_lengths.assign(TB_FILE_SYMBOLS, 0);
  Tb_block_plan zeros;  // no items: a one-byte compressed block
  Tb_block_plan stored;
  stored.stored = true;
  stored.bytes = Random_data(BLOCK, 13);
  Tb_bytes out;
  // Empty code, a stored block, then 100 zeros as a short last block.
  ASSERT_EQ(Decode_bytes(Tb_write_file({zeros, stored, zeros}, 100, o), &out), 0);
  Tb_bytes expected(BLOCK, 0);
  expected.insert(expected.end(), stored.bytes.begin(), stored.bytes.end());
  expected.resize(2 * BLOCK + 100, 0);
  EXPECT_TRUE(out == expected);
}

TEST(Decoder, SingleSymbolCodeTakesNoBits) {
  Tb_encoder_options o;
  o.min_match = 0;
  const Tb_bytes data(2 * BLOCK + 50, 'x');
  const Tb_bytes file = Tb_encode(data, o);
  // Header and one byte per block.
  EXPECT_EQ(file.size(), Tb_header_length(file) + 3);
  Tb_bytes out;
  ASSERT_EQ(Decode_bytes(file, &out), 0);
  EXPECT_TRUE(out == data);
}

std::vector<uint8_t> Random_lengths(std::mt19937& rng, size_t n) {
  std::vector<uint8_t> lengths;
  while (lengths.size() < n) {
    // A quarter of the values are 0, the rest 0 to 31; one run in five is up to 80 long, so the
    // repeat forms are used.
    const uint8_t v = rng() % 4 == 0 ? 0 : static_cast<uint8_t>(rng() % 32);
    size_t run = rng() % 5 == 0 ? 1 + rng() % 80 : 1;
    for (; run > 0 && lengths.size() < n; run--) lengths.push_back(v);
  }
  return lengths;
}

TEST(CodeLengths, BothFormsAndTheEmptyFlagReadBack) {
  std::mt19937 rng(21);
  // Sizes on both sides of 128 and up to 1024.
  for (size_t n : {1, 2, 17, 64, 127, 128, 129, 300, 1024}) {
    for (int round = 0; round < 20; round++) {
      // Round 0 is all zeros for the empty form and round 1 all fives; back starts as 99 so that
      // any entry left unwritten shows.
      std::vector<uint8_t> lengths = round == 0 ? std::vector<uint8_t>(n, 0) : Random_lengths(rng, n);
      if (round == 1) lengths.assign(n, 5);
      Tb_bit_writer w;
      Tb_write_code_lengths(w, lengths);
      Tb_bit_reader r;
      Tb_bits_start(&r, w.bytes.data(), w.bytes.size());
      std::vector<uint8_t> back(n, 99);
      ASSERT_EQ(Huffman_read_lengths(&r, back.data(), static_cast<int>(n)), 0) << n;
      ASSERT_TRUE(back == lengths) << n << " " << round;
    }
  }
}

struct Bad_stream {
  const char* what;
  int symbols;
  std::function<void(Tb_bit_writer&)> write;
};

TEST(CodeLengths, BadStreamsAreBrokenFiles) {
  // Small codes for the coded form: A has symbols 1 and 32 (repeat zeros), B has
  // 0 (two repeats) and 63 (31 extra bits), all of length 1.
  auto small_codes = [](Tb_bit_writer& w) {
    std::vector<uint8_t> small(128, 0);
    small[1] = small[32] = 1;
    small[64 + 0] = small[64 + 63] = 1;
    Tb_write_code_lengths(w, small);
  };
  // Put writes its value in the given number of bits, most significant first.
  const std::vector<Bad_stream> cases = {
      {"length above 31", 3, [](Tb_bit_writer& w) { w.Put(0, 1); w.Put(6, 5); w.Put(40, 6); }},
      {"zeros past the end", 3, [](Tb_bit_writer& w) { w.Put(0, 1); w.Put(1, 5); w.Put(0, 1); w.Put(5, 4); }},
      {"direct stream past its bytes", 100, [](Tb_bit_writer& w) { w.Put(0, 1); w.Put(20, 5); w.Put(3, 20); }},
      {"repeat past the end", 200,
       [&](Tb_bit_writer& w) {
         small_codes(w);
         for (int i = 0; i < 199; i++) w.Put(0, 1);  // length 1, 199 times
         w.Put(1, 1);
         w.Put(0, 1);  // two zeros: one too many
       }},
      {"repeat count beyond 32 bits", 1024,
       [&](Tb_bit_writer& w) {
         small_codes(w);
         w.Put(1, 1);
         w.Put(1, 1);
         w.Put(0x7FFFFFFF, 31);
       }},
      {"coded stream past its bytes", 1024, [&](Tb_bit_writer& w) { small_codes(w); w.Put(0, 8); }},
  };
  for (const Bad_stream& c : cases) {
    Tb_bit_writer w;
    c.write(w);
    Tb_bit_reader r;
    Tb_bits_start(&r, w.bytes.data(), w.bytes.size());
    std::vector<uint8_t> lengths(c.symbols);
    // Each stream must be turned down as broken, not read past its end.
    EXPECT_EQ(Tb_error_kind(Huffman_read_lengths(&r, lengths.data(), c.symbols)), TB_ERR_BROKEN) << c.what;
  }
}

TEST(CodeLengths, OnlyEmptySingleOrCompleteCodesAreAccepted) {
  struct Case {
    std::vector<uint8_t> lengths;
    int kind;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0}, 0},      {{0, 1, 0, 0}, 0},         {{1, 1, 0, 0}, 0},  {{1, 2, 2, 0}, 0},
      {{0, 2, 0, 0}, TB_ERR_BROKEN}, {{1, 1, 1, 0}, TB_ERR_BROKEN}, {{2, 2, 0, 0}, TB_ERR_BROKEN},
      {{1, 2, 3, 0}, TB_ERR_BROKEN}, {{1, 32, 0, 0}, TB_ERR_BROKEN},
  };
  for (const Case& c : cases) {
    int16_t table[Huffman_table_entries(4, 8)];
    EXPECT_EQ(Tb_error_kind(Huffman_build_table(table, c.lengths.data(), 4, 8)), c.kind)
        << int(c.lengths[0]) << int(c.lengths[1]) << int(c.lengths[2]);
  }
}

TEST(CodeLengths, EmptyAndSingleCodesConsumeNoBits) {
  const unsigned char bytes[] = {0xFF, 0xFF};
  int16_t table[Huffman_table_entries(4, 8)];
  const uint8_t empty[4] = {0, 0, 0, 0};
  const uint8_t single[4] = {0, 0, 1, 0};
  for (const uint8_t* lengths : {empty, single}) {
    ASSERT_EQ(Huffman_build_table(table, lengths, 4, 8), 0);
    Tb_bit_reader r;
    Tb_bits_start(&r, bytes, sizeof bytes);
    Tb_bits_refill(&r);
    const int count = r.count;
    // The empty code gives symbol 0, the single code its one symbol 2, and r.count stays the same,
    // so no bit is used.
    EXPECT_EQ(Huffman_decode(table, 8, &r), lengths == empty ? 0 : 2);
    EXPECT_EQ(r.count, count);
  }
}

TEST(Decoder, BitReaderTakesBitsMostSignificantFirstAndSeesOverrun) {
  const unsigned char bytes[] = {0xA5, 0x0F, 0x80, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  Tb_bit_reader r;
  Tb_bits_start(&r, bytes, 3);
  // 0xA5 is 10100101: the first three bits 101 give 5, the next nine 00101 0000 give 0x50, and the
  // twelve after, 1111 1000 0000, give 0xF80.
  EXPECT_EQ(Tb_bits_get(&r, 3), 5u);
  EXPECT_EQ(Tb_bits_get(&r, 9), 0x50u);
  EXPECT_EQ(Tb_bits_get(&r, 12), 0xF80u);
  EXPECT_FALSE(Tb_bits_overrun(&r));
  EXPECT_EQ(Tb_bits_get(&r, 1), 0u);  // past the three bytes: zeros
  EXPECT_TRUE(Tb_bits_overrun(&r));
  Tb_bits_start(&r, bytes, sizeof bytes);
  // Exactly the twelve bytes, with no overrun.
  for (size_t i = 0; i < sizeof bytes; i++) EXPECT_EQ(Tb_bits_get(&r, 8), bytes[i]);
  EXPECT_FALSE(Tb_bits_overrun(&r));
}

}  // namespace
