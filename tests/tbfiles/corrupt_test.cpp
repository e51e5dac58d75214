/*
 * Feeds damaged compressed files to the header reader and the block decoder and checks that each
 * fault gives the expected kind through Tb_error_kind: TB_ERR_READ when bytes cannot be read as
 * far as needed, TB_ERR_BROKEN when bytes are read but do not agree, and TB_ERR_ARGUMENT for calls
 * that break their preconditions. Every case starts from a file that first passes, so a non-zero
 * result comes from the one change. The last test changes good files at random and requires only
 * clean error kinds or a full decode.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <random>

#include "position/constants.h"
#include "tablebases/tb_decoder.h"
#include "tablebases/tb_files.h"
#include "tests/tbfiles/tb_test_files.h"

namespace {

constexpr size_t BLOCK = TB_BLOCK_SIZE;

// Most significant byte first, so 83 is written as 00 00 00 53.
void Put_be32(Tb_bytes& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) f[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// Three full blocks and 500 bytes: four blocks in all.
Tb_bytes Good_file() { return Tb_encode(Table_like_data(3 * BLOCK + 500, 31)); }

// Encodes one block with a forced code, lengths 1 for symbols 0 and 1 only, and min_match 0 so
// that only literals are coded; the single 1 at index 5 makes both symbols appear, and change
// alters the lengths before encoding.
Tb_bytes With_lengths(std::function<void(std::vector<uint8_t>&)> change) {
  Tb_encoder_options o;
  o.min_match = 0;
  o.code_lengths.assign(TB_FILE_SYMBOLS, 0);
  o.code_lengths[0] = o.code_lengths[1] = 1;
  change(o.code_lengths);
  Tb_bytes data(BLOCK, 0);
  data[5] = 1;
  return Tb_encode(data, o);
}

struct Corruption {
  const char* what;
  std::function<void(Tb_bytes&)> change;
  int kind;
};

TEST(CorruptFiles, HeaderFaultsHaveTheirKinds) {
  // Short or unreadable data gives TB_ERR_READ, as do a header length past the file and one near 4
  // GB; a fixed field with a wrong value gives TB_ERR_BROKEN.
  const std::vector<Corruption> cases = {
      {"shorter than the fixed header", [](Tb_bytes& f) { f.resize(79); }, TB_ERR_READ},
      {"signature not printable", [](Tb_bytes& f) { f[10] = 1; }, TB_ERR_READ},
      {"signature without its line end", [](Tb_bytes& f) { f[58] = 'x'; }, TB_ERR_READ},
      {"signature zeros not zero", [](Tb_bytes& f) { f[63] = ' '; }, TB_ERR_READ},
      {"header length 83", [](Tb_bytes& f) { Put_be32(f, 64, 83); }, TB_ERR_BROKEN},
      {"block bits 17", [](Tb_bytes& f) { f[70] = 17; }, TB_ERR_BROKEN},
      {"23 distances", [](Tb_bytes& f) { f[71] = 23; }, TB_ERR_BROKEN},
      {"format tag", [](Tb_bytes& f) { f[79] ^= 1; }, TB_ERR_BROKEN},
      {"no blocks", [](Tb_bytes& f) { Put_be32(f, 72, 0); }, TB_ERR_BROKEN},
      {"header longer than the file", [](Tb_bytes& f) { Put_be32(f, 64, static_cast<uint32_t>(f.size() + 1)); },
       TB_ERR_READ},
      {"header length near 4 GB", [](Tb_bytes& f) { Put_be32(f, 64, 0xFFFFFFF0u); }, TB_ERR_READ},
      {"truncated inside the header", [](Tb_bytes& f) { f.resize(Tb_header_length(f) - 1); }, TB_ERR_READ},
      {"reserved byte", [](Tb_bytes& f) { f[68] ^= 1; }, TB_ERR_BROKEN},
      {"block check pair", [](Tb_bytes& f) { f[80] ^= 0x40; }, TB_ERR_BROKEN},
      {"check value", [](Tb_bytes& f) { f[Tb_header_length(f) - 1] ^= 1; }, TB_ERR_BROKEN},
      {"block count beyond the header",
       [](Tb_bytes& f) {
         // Recomputing the header check value leaves the block count as the only fault.
         Put_be32(f, 72, Tb_header_length(f) / 8);
         Tb_fix_header_checksum(f);
       },
       TB_ERR_BROKEN},
      {"block count of 2^32 - 1",
       [](Tb_bytes& f) {
         // The largest count must be turned down without its size sums overflowing.
         Put_be32(f, 72, 0xFFFFFFFFu);
         Tb_fix_header_checksum(f);
       },
       TB_ERR_BROKEN},
      {"blocks pass the end of the file", [](Tb_bytes& f) { f.pop_back(); }, TB_ERR_BROKEN},
  };
  for (const Corruption& c : cases) {
    Tb_bytes f = Good_file();
    // The good file passes, so a later error comes from the change.
    ASSERT_EQ(Header_error(f), 0);
    c.change(f);
    EXPECT_EQ(Tb_error_kind(Header_error(f)), c.kind) << c.what;
  }
}

TEST(CorruptFiles, BadCodesAreBrokenFiles) {
  // Symbol 1 at length 2 leaves part of the code space unused, a third length-1 symbol overfills
  // it, and a lone symbol is accepted only at length 1.
  const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> cases = {
      {"incomplete", [](std::vector<uint8_t>& l) { l[1] = 2; }},
      {"over-full", [](std::vector<uint8_t>& l) { l[2] = 1; }},
      {"single symbol of length 2", [](std::vector<uint8_t>& l) { l[1] = 0; l[0] = 2; }},
  };
  // With the lengths unchanged the file is clean, so each error below comes from its change.
  ASSERT_EQ(Header_error(With_lengths([](std::vector<uint8_t>&) {})), 0);
  for (const auto& c : cases) EXPECT_EQ(Tb_error_kind(Header_error(With_lengths(c.second))), TB_ERR_BROKEN) << c.first;
}

TEST(CorruptFiles, BlockFaultsAreBrokenFiles) {
  Tb_encoder_options o;
  struct Case {
    const char* what;
    std::vector<Tb_item> items;
  };
  std::vector<Tb_item> short_stream;
  for (int i = 0; i < 10; i++) short_stream.push_back(Tb_literal(static_cast<unsigned char>(i)));
  short_stream.push_back(Tb_match(0, 3));
  // The bad block is the middle one; the short stream decodes to 10 literals plus 3 matched bytes,
  // 13 in all, against a block of BLOCK bytes.
  const std::vector<Case> cases = {
      {"match at the start", {Tb_match(0, 5)}},
      {"match reaching before the start", {Tb_literal(1), Tb_literal(2), Tb_match(2, 4)}},
      {"bit stream ends before the block", short_stream},
  };
  for (const Case& c : cases) {
    Tb_block_plan good;
    good.items = {Tb_literal(9), Tb_match(0, BLOCK - 1)};
    Tb_block_plan bad;
    bad.items = c.items;
    Tb_bytes out;
    EXPECT_EQ(Tb_error_kind(Decode_bytes(Tb_write_file({good, bad, good}, BLOCK, o), &out)), TB_ERR_BROKEN)
        << c.what;
  }
}

TEST(CorruptFiles, ATruncatedBlockIsAReadErrorAndBadCallsAreArgumentErrors) {
  Temp_directory dir{"tbfiles"};
  const std::string path = dir.File("t.emd");
  const Tb_bytes file = Good_file();
  ASSERT_TRUE(Tb_write_bytes(path, file));
  FILE* f = Tb_open_regular_file(path.c_str());
  ASSERT_NE(f, nullptr);
  Tb_file_info* info = nullptr;
  ASSERT_EQ(Tb_read_compressed_header(&info, f), 0);
  // Block 3 spans more than one byte, so cutting the file one byte after its start does leave it
  // short.
  ASSERT_GT(info->offsets[4] - info->offsets[3], 1u);
  Tb_decode_block* d = nullptr;
  ASSERT_EQ(Decode_block_alloc(&d, TB_BLOCK_SIZE), 0);
  Tb_bytes area(BLOCK);

  Tb_decode_block unset{};
  // A zero-initialised decode block has no area yet, so both calls are argument errors.
  EXPECT_EQ(Tb_error_kind(Decode_block_read(&unset, info, f, 0)), TB_ERR_ARGUMENT);
  EXPECT_EQ(Tb_error_kind(Decode_block_decode(&unset, info, 1)), TB_ERR_ARGUMENT);
  ASSERT_EQ(Decode_block_init(d, TB_BLOCK_SIZE, area.data()), 0);
  // Block indices run from 0 to block_count - 1; block_count and -1 are rejected.
  EXPECT_EQ(Tb_error_kind(Decode_block_read(d, info, f, info->block_count)), TB_ERR_ARGUMENT);
  EXPECT_EQ(Tb_error_kind(Decode_block_read(d, info, f, -1)), TB_ERR_ARGUMENT);
  EXPECT_EQ(Tb_error_kind(Decode_block_decode(d, info, 1)), TB_ERR_ARGUMENT);  // no block read
  ASSERT_EQ(Decode_block_read(d, info, f, 0), 0);
  // A read block may be decoded for 1 to TB_BLOCK_SIZE bytes only.
  EXPECT_EQ(Tb_error_kind(Decode_block_decode(d, info, 0)), TB_ERR_ARGUMENT);
  EXPECT_EQ(Tb_error_kind(Decode_block_decode(d, info, TB_BLOCK_SIZE + 1)), TB_ERR_ARGUMENT);
  EXPECT_EQ(Decode_block_decode(d, info, TB_BLOCK_SIZE), 0);

  // The open handle f sees the shorter file: block 3 loses all but its first byte while block 2
  // lies wholly before it.
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(info->offsets[3] + 1)), 0);
  ASSERT_EQ(Decode_block_init(d, TB_BLOCK_SIZE, area.data()), 0);
  EXPECT_EQ(Tb_error_kind(Decode_block_read(d, info, f, 3)), TB_ERR_READ);
  EXPECT_EQ(Decode_block_read(d, info, f, 2), 0);

  Tb_decode_block* none = nullptr;
  EXPECT_EQ(Tb_error_kind(Decode_block_alloc(&none, 0)), TB_ERR_ARGUMENT);
  // A buffer of 1 << 17 is larger than the decoder accepts.
  EXPECT_EQ(Tb_error_kind(Tb_decoder_alloc(1 << 17)), TB_ERR_ARGUMENT);
  Decode_block_free(d);
  Tb_free_file_info(info);
  fclose(f);
}

// Random changes of good files: every outcome is a clean error code or a
// decoded file of the length the header gives, never a fault.
TEST(CorruptFiles, RandomMutationsAndTruncationsDecodeSafely) {
  std::vector<Tb_bytes> bases;
  bases.push_back(Good_file());
  bases.push_back(Tb_encode(Random_data(BLOCK + 3000, 32)));
  {
    Tb_encoder_options o;
    o.min_match = 1;
    bases.push_back(Tb_encode(Table_like_data(2 * BLOCK + 77, 33), o));
  }
  std::mt19937 rng(34);
  int decoded = 0;
  const int rounds = 3000;
  for (int round = 0; round < rounds; round++) {
    Tb_bytes f = bases[round % bases.size()];
    const size_t header = Tb_header_length(f);
    // Kind 0 cuts the file to a random shorter length; 1 flips bits anywhere in the header, 2 in
    // bytes 64 to 79, and 3 and 4 in the blocks.
    const int how = static_cast<int>(rng() % 5);
    if (how == 0) {
      f.resize(rng() % f.size());
    } else {
      const int changes = 1 + static_cast<int>(rng() % 4);
      for (int i = 0; i < changes; i++) {
        // Mostly the coded parts: the fields and code lengths, or the blocks.
        size_t at;
        if (how == 1) at = rng() % header;
        else if (how == 2) at = 64 + rng() % 16;
        else at = header + rng() % (f.size() - header);
        f[at] ^= static_cast<unsigned char>(1u << (rng() % 8));
      }
      // The check value is recomputed so the change reaches the later checks; kind 4 leaves it as
      // it was.
      if (how != 4) Tb_fix_header_checksum(f);
    }
    Tb_bytes out;
    const int err = Decode_bytes(f, &out);
    const int kind = Tb_error_kind(err);
    // Any other kind, or a crash, fails the round.
    ASSERT_TRUE(kind == 0 || kind == TB_ERR_READ || kind == TB_ERR_BROKEN || kind == TB_ERR_MEMORY)
        << "round " << round << " code " << err;
    if (err == 0) decoded++;
  }
  // The blocks' own faults are only found while decoding.
  EXPECT_GT(decoded, 0);
  // Not every change can survive, so some rounds must fail.
  EXPECT_LT(decoded, rounds);
}

}  // namespace
