// Compressed table files: the header reader, then the block decoder over the
// first blocks the header describes, each block decoded into an area the size
// of a cache entry's. Every input is tried twice: as it is, and repaired so
// that its signature, fixed fields and header check value pass, which lets
// the fuzzer reach the code lengths and the blocks behind the checksum.
#include <cstdio>
#include <cstring>
#include <vector>

#include "position/constants.h"
#include "tablebases/tb_checksum.h"
#include "tablebases/tb_decoder.h"
#include "tablebases/tb_files.h"
#include "tests/fuzz/harness.h"

namespace {

constexpr int FUZZ_MAX_BLOCKS = 4;
constexpr int SIGNATURE_TAIL_BYTES = COMPRESSED_SIGNATURE_BYTES - COMPRESSED_SIGNATURE_TEXT;

uint32_t Be32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void Put_be32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

void Repair(std::vector<unsigned char>& file) {
  if (file.size() < static_cast<size_t>(COMPRESSED_FIXED_HEADER)) return;
  for (int i = 0; i < COMPRESSED_SIGNATURE_TEXT; ++i) {
    if (file[i] < 0x20 || file[i] > 0x7E) file[i] = 'x';
  }
  const unsigned char tail[SIGNATURE_TAIL_BYTES] = {'\r', '\n', 0, 0, 0, 0};
  std::memcpy(file.data() + COMPRESSED_SIGNATURE_TEXT, tail, sizeof tail);
  file[71] = COMPRESSED_DISTANCES;
  Put_be32(file.data() + 76, COMPRESSED_FORMAT_TAG);
  const uint32_t header_length = Be32(file.data() + 64);
  if (header_length < static_cast<uint32_t>(COMPRESSED_MIN_HEADER) || header_length > file.size()) return;
  Tb_checksum_table_init();
  Put_be32(file.data() + header_length - 4, Tb_checksum(file.data(), header_length - 4, 0));
}

void Read_and_decode(std::vector<unsigned char>& bytes) {
  FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
  if (file == nullptr) return;
  Tb_file_info* info = nullptr;
  if (Tb_read_compressed_header(&info, file) == 0) {
    // The engine registers only files of its own block size.
    if (Tb_info_block_size(info) == TB_BLOCK_SIZE) {
      static Tb_decode_block* decoder = nullptr;
      if (decoder == nullptr && Decode_block_alloc(&decoder, TB_BLOCK_SIZE) != 0) decoder = nullptr;
      static unsigned char output[TB_CACHE_DATA_BYTES];
      const int blocks = Tb_info_block_count(info);
      for (int k = 0; decoder != nullptr && k < blocks && k < FUZZ_MAX_BLOCKS; ++k) {
        if (Decode_block_init(decoder, TB_BLOCK_SIZE, output) != 0) break;
        if (Decode_block_read(decoder, info, file, k) != 0) continue;
        Decode_block_decode(decoder, info, decoder->current_length);
      }
    }
    Tb_free_file_info(info);
  }
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_set_up();
  std::vector<unsigned char> bytes(data, data + size);
  if (bytes.empty()) return 0;
  Read_and_decode(bytes);
  Repair(bytes);
  Read_and_decode(bytes);
  return 0;
}
