// Prints decode and read speeds; nothing here is timed against a limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "position/constants.h"
#include "tablebases/tb_cache.h"
#include "tablebases/tb_decoder.h"
#include "tablebases/tb_files.h"
#include "tablebases/tb_types.h"
#include "tests/tbfiles/tb_test_files.h"

namespace {

#ifdef BELVANE_SANITIZE_BUILD
// Sanitizer builds use 1 MiB instead of 16 MiB; every size below is derived from this one.
constexpr size_t DATA_BYTES = 1 << 20;
#else
constexpr size_t DATA_BYTES = 16 << 20;
#endif

double Seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Encodes data with the test encoder and reads the file back from memory. It decodes every block
// directly into its own slice of out and reports the fastest of three passes as megabytes of
// decoded data per second.
void Report_decode_speed(const char* what, const Tb_bytes& data) {
  Tb_bytes file = Tb_encode(data);
  FILE* f = fmemopen(file.data(), file.size(), "rb");
  Tb_file_info* info = nullptr;
  ASSERT_EQ(Tb_read_compressed_header(&info, f), 0);
  Tb_decode_block* d = nullptr;
  ASSERT_EQ(Decode_block_alloc(&d, TB_BLOCK_SIZE), 0);
  Tb_bytes out(data.size());
  // Starts far above any real time, so the first pass always replaces it in the min.
  double s = 1e9;
  // The best of three runs: the machine is shared.
  for (int run = 0; run < 3; run++) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < info->block_count; k++) {
      // Pointing each block's output at offset k * TB_BLOCK_SIZE of out leaves the whole table in
      // out with no copying, which the comparison after the timing depends on.
      ASSERT_EQ(Decode_block_init(d, TB_BLOCK_SIZE, out.data() + static_cast<size_t>(k) * TB_BLOCK_SIZE), 0);
      ASSERT_EQ(Decode_block_read(d, info, f, k), 0);
      ASSERT_EQ(Decode_block_decode(d, info, d->current_length), 0);
    }
    s = std::min(s, Seconds_since(start));
  }
  EXPECT_TRUE(out == data);
  // The percentage is file size over data size, e.g. a 4 MB file for 16 MB of data prints 25.0%.
  printf("%s: %zu bytes in %zu (%.1f%%), decoded at %.0f MB/s\n", what, data.size(), file.size(),
         100.0 * file.size() / data.size(), data.size() / s / 1e6);
  Decode_block_free(d);
  Tb_free_file_info(info);
  fclose(f);
}

TEST(Speed, DecodeOfTheTestEncodersFiles) {
  Report_decode_speed("table-like data", Table_like_data(DATA_BYTES, 51));
  Tb_bytes mixed = Table_like_data(DATA_BYTES / 2, 52);
  const Tb_bytes noise = Random_data(DATA_BYTES / 8, 53);
  // With the full 16 MiB, noise has 2 MiB and mixed 8 MiB. i runs 0, 64, ... up to 2,097,088, so i
  // * 4 reaches at most 8,388,352, never wraps, and replaces every 256th byte of mixed.
  for (size_t i = 0; i < noise.size(); i += 64) mixed[i * 4 % mixed.size()] = noise[i];
  Report_decode_speed("table-like data with noise", mixed);
  // Short runs of small values: the hardest kind of table to compress.
  std::mt19937 rng(55);
  Tb_bytes short_runs;
  while (short_runs.size() < DATA_BYTES / 2) {
    // Values from -10 to 10 stored as bytes, each repeated 1 to 3 times.
    const unsigned char v = static_cast<unsigned char>(static_cast<int>(rng() % 21) - 10);
    for (unsigned run = 1 + rng() % 3; run > 0; run--) short_runs.push_back(v);
  }
  Report_decode_speed("short runs of small values", short_runs);
}

TEST(Speed, CachedReads) {
  std::vector<unsigned char> buffer(TB_CACHE_BYTES);
  ASSERT_EQ(Tb_cache_init(buffer.data(), TB_CACHE_BYTES), 1);
  ASSERT_EQ(Tb_decoder_alloc(TB_BLOCK_SIZE), 0);
  Temp_directory dir{"tbfiles"};
  const Tb_bytes data = Table_like_data(DATA_BYTES / 2, 54);
  const std::string path = dir.File("kbnk.nbw.emd");
  ASSERT_TRUE(Tb_write_bytes(path, Tb_encode(data)));
  FILE* f = Tb_open_regular_file(path.c_str());
  Tb_file_info* info = nullptr;
  ASSERT_EQ(Tb_read_compressed_header(&info, f), 0);
  fclose(f);
  // Descriptor slot 25 is borrowed. It is saved, pointed at the temporary file and its header, and
  // restored at the end, so that Tb_read_value(25, 0, n) reads this file.
  Tb_descriptor& t = tb_descriptors[25];
  const Tb_descriptor saved = t;
  // t.path[0] points into name, so name has to live until the last read.
  std::string name = path;
  t.path[0] = &name[0];
  t.size[0] = static_cast<uint32_t>(data.size());
  t.info[0] = info;
  t.buckets[0] = Tb_new_buckets();
  auto start = std::chrono::steady_clock::now();
  // Stepping by TB_BLOCK_SIZE touches each block once, which the printout counts as misses; each
  // value must equal the stored byte read as signed.
  for (uint32_t n = 0; n < data.size(); n += TB_BLOCK_SIZE) ASSERT_EQ(Tb_read_value(25, 0, n), static_cast<signed char>(data[n]));
  const double miss_s = Seconds_since(start);
  uint32_t x = 1;
  long sum = 0;
  const int reads = 4000000;
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < reads; i++) {
    // A linear congruential step spreads the reads over the whole table; the printout reports them
    // as hits.
    x = x * 1664525u + 1013904223u;
    // The sum is printed, which gives the reads a use.
    sum += Tb_read_value(25, 0, x % data.size());
  }
  const double hit_s = Seconds_since(start);
  printf("cache: %.1f us per miss (file read and block decode), %.0f ns per hit (sum %ld)\n",
         miss_s * 1e6 / (data.size() / TB_BLOCK_SIZE), hit_s * 1e9 / reads, sum);
  // The cache is reset with no buffer before buffer, the memory it was given, is freed at the end
  // of the scope.
  Tb_cache_init(nullptr, 0);
  Tb_free_buckets(t.buckets[0]);
  Tb_free_file_info(info);
  t = saved;
}

}  // namespace
