/*
 * Exercises the block cache behind Tb_read_value(id, side, n), which returns byte n of a table
 * side as a signed value and keeps whole TB_BLOCK_SIZE blocks in a buffer the caller supplies. The
 * fixture saves every descriptor, lets tests register files by hand, and in TearDown frees what
 * they installed and restores the saved copies. Hits are told from misses by rewriting a file
 * after a read: a hit still returns the old byte and a miss returns the new one. Further tests
 * cover eviction order, read failures that clear a side's path, bad paths and a tight file handle
 * limit.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <numeric>
#include <random>

#include "position/constants.h"
#include "tablebases/tb_cache.h"
#include "tablebases/tb_decoder.h"
#include "tablebases/tb_files.h"
#include "tablebases/tb_types.h"
#include "tests/tbfiles/tb_test_files.h"

namespace {

constexpr uint32_t BLOCK = TB_BLOCK_SIZE;

// Table sides filled in by hand, as registration would, and cleared afterwards.
class Cache : public ::testing::Test {
 protected:
  Temp_directory dir{"tbfiles"};
  // Backs the cache, so it must outlive any cached read; TearDown detaches the cache before the
  // fixture's members go away.
  std::vector<unsigned char> buffer;
  // A deque, because push_back keeps earlier elements in place and descriptors hold raw pointers
  // into these strings.
  std::deque<std::string> names;
  std::vector<Tb_descriptor> saved;

  void SetUp() override {
    saved.assign(std::begin(tb_descriptors), std::end(tb_descriptors));
    // Compressed sides need the decoder's block buffer; 0 means success.
    ASSERT_EQ(Tb_decoder_alloc(TB_BLOCK_SIZE), 0);
  }

  void TearDown() override {
    // Detach first so that no entry still points into buffer.
    Tb_cache_init(nullptr, 0);
    for (size_t id = 0; id < saved.size(); id++) {
      Tb_descriptor& t = tb_descriptors[id];
      for (int side = 0; side < 2; side++) {
        // Pointers equal to the saved ones belong to the original descriptor; only what a test
        // installed is freed before the copy is put back.
        if (t.buckets[side] != saved[id].buckets[side]) Tb_free_buckets(t.buckets[side]);
        if (t.info[side] != saved[id].info[side]) Tb_free_file_info(t.info[side]);
      }
      t = saved[id];
    }
  }

  void Use_cache(int entries) {
    buffer.assign(static_cast<size_t>(entries) * TB_CACHE_ENTRY_BYTES, 0);
    ASSERT_EQ(Tb_cache_init(buffer.data(), static_cast<int>(buffer.size())), 1);
    // A buffer of exactly entries times TB_CACHE_ENTRY_BYTES must give exactly that many entries.
    ASSERT_EQ(tb_cache_entries, entries);
  }

  std::string Write(const std::string& name, const Tb_bytes& bytes) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(Tb_write_bytes(path, bytes));
    return path;
  }

  void Register(int id, int side, const std::string& path, uint32_t size, Tb_file_info* info) {
    names.push_back(path);
    Tb_descriptor& t = tb_descriptors[id];
    // Points into the deque's string, which stays valid until the fixture is destroyed.
    t.path[side] = &names.back()[0];
    t.size[side] = size;
    t.info[side] = info;
    t.buckets[side] = Tb_new_buckets();
  }

  void Register_raw(int id, int side, const std::string& path) {
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // A raw side's length is its size on disk, and the null info marks it as raw.
    Register(id, side, path, static_cast<uint32_t>(st.st_size), nullptr);
  }

  void Register_compressed(int id, int side, const std::string& path) {
    FILE* f = Tb_open_regular_file(path.c_str());
    ASSERT_NE(f, nullptr);
    Tb_file_info* info = nullptr;
    ASSERT_EQ(Tb_read_compressed_header(&info, f), 0);
    fclose(f);
    // Full blocks times block size plus the last block's length: data of BLOCK + 100 bytes gives
    // two blocks and a size of BLOCK + 100.
    const uint32_t size = static_cast<uint32_t>(Tb_info_block_size(info)) * (Tb_info_block_count(info) - 1) +
                          static_cast<uint32_t>(Tb_info_last_length(info));
    Register(id, side, path, size, info);
  }
};

// Byte n of the "old" and "new" contents of a file.
unsigned char Old_byte(uint32_t n) { return static_cast<unsigned char>(n % 251); }
// Differs from Old_byte at every n, and n % 251 + 3 is at most 253, so a read shows which content
// it came from.
unsigned char New_byte(uint32_t n) { return static_cast<unsigned char>(n % 251 + 3); }

Tb_bytes Pattern(size_t n, unsigned char (*byte)(uint32_t)) {
  Tb_bytes b(n);
  for (size_t i = 0; i < n; i++) b[i] = byte(static_cast<uint32_t>(i));
  return b;
}

// Tb_read_value returns bytes as signed char, so 200 reads back as -56.
int Signed(unsigned char b) { return static_cast<signed char>(b); }

TEST_F(Cache, HitsKeepTheOldBytesMissesReadTheNewInLeastRecentlyUsedOrder) {
  Use_cache(2);
  const std::string path = Write("krk.nbw", Pattern(5 * BLOCK, Old_byte));
  Register_raw(4, 0, path);
  const uint32_t a = 10, b = BLOCK + 20, c = 2 * BLOCK + 30;
  EXPECT_EQ(Tb_read_value(4, 0, a), Signed(Old_byte(a)));
  EXPECT_EQ(Tb_read_value(4, 0, b), Signed(Old_byte(b)));
  EXPECT_EQ(Tb_read_value(4, 0, a + 1), Signed(Old_byte(a + 1)));  // a is the most recent now
  // Rewritten after a and b are cached, so from here a hit returns Old_byte and a miss returns
  // New_byte.
  ASSERT_TRUE(Tb_write_bytes(path, Pattern(5 * BLOCK, New_byte)));
  EXPECT_EQ(Tb_read_value(4, 0, a), Signed(Old_byte(a)));
  EXPECT_EQ(Tb_read_value(4, 0, b), Signed(Old_byte(b)));
  EXPECT_EQ(Tb_read_value(4, 0, c), Signed(New_byte(c)));  // evicts a, the older of the two
  // This hit makes b the most recent, so the next miss evicts c.
  EXPECT_EQ(Tb_read_value(4, 0, b + 1), Signed(Old_byte(b + 1)));
  EXPECT_EQ(Tb_read_value(4, 0, a), Signed(New_byte(a)));  // evicts c
  EXPECT_EQ(Tb_read_value(4, 0, b), Signed(Old_byte(b)));
  EXPECT_EQ(Tb_read_value(4, 0, c), Signed(New_byte(c)));  // evicts a
  EXPECT_EQ(Tb_read_value(4, 0, b), Signed(Old_byte(b)));
  // The reset drops every entry, so b is read again from the new contents.
  Tb_cache_reset();
  EXPECT_EQ(Tb_read_value(4, 0, b), Signed(New_byte(b)));
}

TEST_F(Cache, BlocksThatShareAChainAllStayReadable) {
  Use_cache(3);
  // Blocks 1, 1 + TB_CHAINS and 1 + 2 * TB_CHAINS fall in one chain, and three entries are enough
  // for all of them at once.
  const uint32_t blocks = 2 * TB_CHAINS + 2;
  const std::string path = Write("kbk.nbb", Pattern(blocks * BLOCK, Old_byte));
  Register_raw(3, 1, path);
  const uint32_t in_chain_1[] = {1 * BLOCK + 5, (1 + TB_CHAINS) * BLOCK + 6, (1 + 2 * TB_CHAINS) * BLOCK + 7};
  for (uint32_t n : in_chain_1) EXPECT_EQ(Tb_read_value(3, 1, n), Signed(Old_byte(n)));
  ASSERT_TRUE(Tb_write_bytes(path, Pattern(blocks * BLOCK, New_byte)));
  for (int round = 0; round < 3; round++) {
    // Offsets 5 to 7 plus round stay inside the same blocks, so every read must hit.
    for (uint32_t n : in_chain_1) EXPECT_EQ(Tb_read_value(3, 1, n + round), Signed(Old_byte(n + round)));
  }
  // Neighbouring entries across a block boundary are two blocks.
  EXPECT_EQ(Tb_read_value(3, 1, BLOCK - 1), Signed(New_byte(BLOCK - 1)));
  // Block 1 was the least recent of the three, so reading block 0 just above evicted it, and this
  // read misses and returns the new byte.
  EXPECT_EQ(Tb_read_value(3, 1, BLOCK), Signed(New_byte(BLOCK)));
}

TEST_F(Cache, TheTwoSidesAndTwoTablesAreKeptApart) {
  Use_cache(4);
  Register_raw(1, 0, Write("kpk.nbw", Pattern(BLOCK, Old_byte)));
  Register_raw(1, 1, Write("kpk.nbb", Pattern(BLOCK, New_byte)));
  Register_raw(2, 0, Write("knk.nbw", Tb_bytes(BLOCK, 9)));
  // Id and side are both part of what is cached: each of the three files answers at the same
  // offsets with its own bytes.
  for (uint32_t n : {0u, 77u, BLOCK - 1}) {
    EXPECT_EQ(Tb_read_value(1, 0, n), Signed(Old_byte(n)));
    EXPECT_EQ(Tb_read_value(1, 1, n), Signed(New_byte(n)));
    EXPECT_EQ(Tb_read_value(2, 0, n), 9);
  }
  EXPECT_EQ(Tb_read_value(2, 1, 0), TB_NO_VALUE);  // not registered
  EXPECT_EQ(Tb_read_value(0, 0, 0), TB_NO_VALUE);
  EXPECT_EQ(Tb_read_value(TB_TABLE_COUNT + 1, 0, 0), TB_NO_VALUE);
  EXPECT_EQ(Tb_read_value(1, 2, 0), TB_NO_VALUE);
}

TEST_F(Cache, AFileRemovedBeforeItsFirstReadFailsOnceAndIsNotReadAgain) {
  Use_cache(2);
  const std::string path = Write("kqk.nbw", Pattern(BLOCK, Old_byte));
  Register_raw(5, 0, path);
  Register_raw(5, 1, Write("kqk.nbb", Pattern(BLOCK, Old_byte)));
  ASSERT_EQ(unlink(path.c_str()), 0);
  // The open fails, the read gives no value, and the side's path is cleared so it is never tried
  // again.
  EXPECT_EQ(Tb_read_value(5, 0, 3), TB_NO_VALUE);
  EXPECT_EQ(tb_descriptors[5].path[0], nullptr);
  ASSERT_TRUE(Tb_write_bytes(path, Pattern(BLOCK, Old_byte)));
  // Restoring the file does not bring the side back.
  EXPECT_EQ(Tb_read_value(5, 0, 3), TB_NO_VALUE);
  EXPECT_EQ(Tb_read_value(5, 1, 3), Signed(Old_byte(3)));
  // The failed read gave its entry back: both entries still serve.
  Register_raw(4, 0, Write("krk.nbw", Pattern(BLOCK, New_byte)));
  EXPECT_EQ(Tb_read_value(4, 0, 3), Signed(New_byte(3)));
  // A hit on the block read two reads above, since table 4 used the other free entry.
  EXPECT_EQ(Tb_read_value(5, 1, 4), Signed(Old_byte(4)));
}

TEST_F(Cache, EntriesPastTheStoredLengthYieldNoValueAndKeepTheSide) {
  Use_cache(2);
  // The second block holds only 1808 bytes of the file.
  const uint32_t length = BLOCK + 1808;
  Register_raw(1, 0, Write("kpk.nbw", Pattern(length, Old_byte)));
  // Before any caching, a read at the length gives no value.
  EXPECT_EQ(Tb_read_value(1, 0, length), TB_NO_VALUE);
  EXPECT_EQ(Tb_read_value(1, 0, length - 1), Signed(Old_byte(length - 1)));
  // Now cached: the rest of the block's area holds nothing of the file.
  EXPECT_EQ(Tb_read_value(1, 0, length), TB_NO_VALUE);
  EXPECT_EQ(Tb_read_value(1, 0, 2 * BLOCK - 1), TB_NO_VALUE);
  EXPECT_EQ(Tb_read_value(1, 0, 0xFFFFFFFFu), TB_NO_VALUE);
  // Reads past the end leave the path set, unlike failed reads.
  EXPECT_NE(tb_descriptors[1].path[0], nullptr);
  EXPECT_EQ(Tb_read_value(1, 0, 0), Signed(Old_byte(0)));

  // A compressed side whose length on record passes its last block.
  Tb_bytes data = Table_like_data(BLOCK + 100, 41);
  Register_compressed(2, 0, Write("knk.nbw.emd", Tb_encode(data)));
  // The recorded size now passes the decoded length by 50, so offsets from BLOCK + 100 up to the
  // new size lie in a block that has no such bytes.
  tb_descriptors[2].size[0] += 50;
  EXPECT_EQ(Tb_read_value(2, 0, BLOCK + 100), TB_NO_VALUE);
  EXPECT_EQ(Tb_read_value(2, 0, BLOCK + 99), Signed(data[BLOCK + 99]));
  EXPECT_NE(tb_descriptors[2].path[0], nullptr);
}

TEST_F(Cache, ARawFileThatShrankIsAFailure) {
  Use_cache(2);
  const std::string path = Write("kpk.nbw", Pattern(2 * BLOCK, Old_byte));
  Register_raw(1, 0, path);
  // The size on record stays 2 * BLOCK while the file keeps only BLOCK + 10 bytes.
  ASSERT_EQ(truncate(path.c_str(), BLOCK + 10), 0);
  EXPECT_EQ(Tb_read_value(1, 0, 5), Signed(Old_byte(5)));
  // Block 1 comes back shorter than the recorded size says, which counts as a failure and clears
  // the path.
  EXPECT_EQ(Tb_read_value(1, 0, BLOCK + 5), TB_NO_VALUE);
  EXPECT_EQ(tb_descriptors[1].path[0], nullptr);
}

TEST_F(Cache, RawAndCompressedFilesReadTheSame) {
  Use_cache(3);
  Tb_bytes data = Table_like_data(5 * BLOCK + 3333, 42);
  // The values 127, 0x80 and 0x81 sit at the edges of the signed byte range.
  data[100] = 127;
  data[101] = 0x80;
  data[102] = 0x81;
  Register_raw(26, 0, Write("kbbk.nbw", data));
  Register_compressed(26, 1, Write("kbbknbb.emd", Tb_encode(data)));
  std::vector<uint32_t> order(data.size());
  std::iota(order.begin(), order.end(), 0u);
  std::shuffle(order.begin(), order.end(), std::mt19937(43));
  // A quarter of the offsets in random order, then every offset in turn; with three entries this
  // mixes hits and evictions on both sides.
  order.resize(order.size() / 4);
  for (uint32_t n = 0; n < data.size(); n++) order.push_back(n);
  for (uint32_t n : order) {
    const int raw = Tb_read_value(26, 0, n);
    ASSERT_EQ(raw, Signed(data[n])) << n;
    ASSERT_EQ(Tb_read_value(26, 1, n), raw) << n;
  }
  EXPECT_EQ(Tb_read_value(26, 0, 100), TB_VALUE_BROKEN);  // a stored 127 is a value like any other
  // 0x80 reads as -128 and 0x81 as -127, the same as through Signed.
  EXPECT_EQ(Tb_read_value(26, 1, 101), -128);
  EXPECT_EQ(Tb_read_value(26, 1, 102), -127);
}

TEST_F(Cache, ABrokenBlockDisablesOnlyItsSide) {
  Use_cache(3);
  Tb_block_plan good;
  // One literal 4 repeated by a distance-code-0 match of BLOCK - 1 fills a block with 4s.
  good.items = {Tb_literal(4), Tb_match(0, BLOCK - 1)};
  Tb_block_plan bad;
  // A match with nothing before it in the block.
  bad.items = {Tb_match(3, 10)};
  Register_compressed(7, 0, Write("knkp.nbw.emd", Tb_write_file({good, bad, good}, 10)));
  Register_compressed(7, 1, Write("knkp.nbb.emd", Tb_write_file({good, good, good}, 10)));
  EXPECT_EQ(Tb_read_value(7, 0, 5), 4);
  EXPECT_EQ(Tb_read_value(7, 0, BLOCK + 5), TB_NO_VALUE);
  EXPECT_EQ(tb_descriptors[7].path[0], nullptr);
  // Once the path is cleared, even block 0, read just before, gives no value.
  EXPECT_EQ(Tb_read_value(7, 0, 5), TB_NO_VALUE);
  EXPECT_EQ(Tb_read_value(7, 1, BLOCK + 5), 4);
  EXPECT_EQ(Tb_read_value(7, 1, 2 * BLOCK + 9), 4);
}

TEST_F(Cache, OnlyRegularFilesOpenAndNothingBlocks) {
  const std::string fifo = dir.File("kpk.nbw");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.File("kpk.nbb");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // Opening a fifo for reading would wait for a writer; getting nullptr back shows that the open
  // does not wait.
  EXPECT_EQ(Tb_open_regular_file(fifo.c_str()), nullptr);
  EXPECT_EQ(Tb_open_regular_file(folder.c_str()), nullptr);
  EXPECT_EQ(Tb_open_regular_file(dir.File("none").c_str()), nullptr);
  EXPECT_EQ(Tb_open_regular_file(nullptr), nullptr);
  Use_cache(2);
  Register(1, 0, fifo, BLOCK, nullptr);
  Register(1, 1, folder, BLOCK, nullptr);
  EXPECT_EQ(Tb_read_value(1, 0, 0), TB_NO_VALUE);
  EXPECT_EQ(Tb_read_value(1, 1, 0), TB_NO_VALUE);
  // Both sides that failed to open are turned off.
  EXPECT_EQ(tb_descriptors[1].path[0], nullptr);
  EXPECT_EQ(tb_descriptors[1].path[1], nullptr);
}

TEST_F(Cache, OpenFailingForWantOfHandlesClosesAllAndRetries) {
  Use_cache(12);
  // Each table holds BLOCK copies of its own id, so the value read shows which file was opened.
  for (int id = 1; id <= 10; id++) {
    Register_raw(id, 0, Write("t" + std::to_string(id), Tb_bytes(BLOCK, static_cast<unsigned char>(id))));
  }
  // The lowest free descriptor; a limit of probe + 3 leaves room for three more open files while
  // ten are needed.
  const int probe = open("/dev/null", O_RDONLY);
  ASSERT_GE(probe, 0);
  close(probe);
  rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old_limit), 0);
  rlimit tight = old_limit;
  tight.rlim_cur = static_cast<rlim_t>(probe + 3);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  int values[11] = {};
  for (int id = 1; id <= 10; id++) values[id] = Tb_read_value(id, 0, 0);
  // Restored before any EXPECT, so a failure cannot leave the process at the tight limit.
  setrlimit(RLIMIT_NOFILE, &old_limit);
  int open_files = 0;
  for (int id = 1; id <= 10; id++) open_files += tb_descriptors[id].file[0] != nullptr;
  // Reads closed earlier files and opened again once descriptors ran out, so at most three are
  // left open.
  EXPECT_LE(open_files, 3);
  for (int id = 1; id <= 10; id++) {
    EXPECT_EQ(values[id], id);
    // Running out of handles does not turn a side off.
    EXPECT_NE(tb_descriptors[id].path[0], nullptr);
  }
}

TEST_F(Cache, SizesAndTheEntryBudget) {
  unsigned char small[TB_CACHE_ENTRY_BYTES] = {};
  EXPECT_EQ(Tb_cache_init(small, 31), 0);
  EXPECT_EQ(Tb_cache_init(small, -5), 0);
  EXPECT_EQ(tb_cache_entries, 0);
  EXPECT_EQ(Tb_cache_init(small, TB_CACHE_ENTRY_BYTES - 1), 1);
  // One byte short of an entry is accepted but gives no entries, and a read then returns no value
  // while leaving the path set.
  EXPECT_EQ(tb_cache_entries, 0);
  Register_raw(1, 0, Write("kpk.nbw", Tb_bytes(BLOCK, 1)));
  EXPECT_EQ(Tb_read_value(1, 0, 0), TB_NO_VALUE);
  EXPECT_NE(tb_descriptors[1].path[0], nullptr);
  // A buffer that is not aligned still holds its entries.
  EXPECT_EQ(Tb_cache_init(small + 1, TB_CACHE_ENTRY_BYTES - 1), 1);
  std::vector<unsigned char> two(2 * TB_CACHE_ENTRY_BYTES + 1);
  EXPECT_EQ(Tb_cache_init(two.data() + 1, 2 * TB_CACHE_ENTRY_BYTES), 1);
  // Starting at an odd address, 2 * TB_CACHE_ENTRY_BYTES still gives two entries.
  EXPECT_EQ(tb_cache_entries, 2);
  EXPECT_EQ(Tb_read_value(1, 0, 0), 1);
}

TEST_F(Cache, SixteenMegabytesHold2031BlocksAndTheNextEvictsTheOldest) {
  buffer.assign(TB_CACHE_BYTES, 0);
  ASSERT_EQ(Tb_cache_init(buffer.data(), TB_CACHE_BYTES), 1);
  ASSERT_EQ(tb_cache_entries, 2031);
  const uint32_t blocks = 2032;
  const std::string path = dir.File("kqqqk.nbw");
  ASSERT_TRUE(Tb_write_bytes(path, {}));
  // The file's length, 2032 blocks, is one block more than the cache holds.
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(blocks) * BLOCK), 0);  // sparse: all zeros
  Register_raw(145, 0, path);
  // Fills every entry with blocks 0 to 2030, with block 0 the least recent.
  for (uint32_t k = 0; k < blocks - 1; k++) ASSERT_EQ(Tb_read_value(145, 0, k * BLOCK + 1), 0);
  FILE* f = fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  // Writes 5 at the start of blocks 0, 1 and 2030 so that misses on them can be seen.
  for (uint32_t k : {0u, 1u, blocks - 2}) {
    fseek(f, static_cast<long>(k * BLOCK), SEEK_SET);
    fputc(5, f);
  }
  fclose(f);
  EXPECT_EQ(Tb_read_value(145, 0, (blocks - 1) * BLOCK), 0);  // the 2032nd block evicts block 0
  EXPECT_EQ(Tb_read_value(145, 0, (blocks - 2) * BLOCK), 0);  // a hit
  EXPECT_EQ(Tb_read_value(145, 0, 0), 5);                     // a miss, which evicts block 1
  // Block 1 was evicted by the read of block 0 above, so this is a miss too.
  EXPECT_EQ(Tb_read_value(145, 0, BLOCK), 5);
}

}  // namespace
