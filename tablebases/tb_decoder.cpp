/*
 * Turns a compressed table file into decoded bytes in four steps. Tb_read_compressed_header checks
 * the header and builds a Tb_file_info holding block offsets, the last block's length, the match
 * distances and a canonical-code decode table. A Tb_decode_block, from Decode_block_alloc or
 * Tb_decoder_alloc, is given an output area by Decode_block_init. Decode_block_read then loads one
 * block, and repeated Decode_block_decode calls extend its decoded prefix. Progress lives in the
 * record (out_pos, pending match, bit reader), so a later call with a larger wanted length resumes
 * where the last one stopped. Failures return Tb_error codes that pair a kind with one of the
 * checks below.
 */
#include "tablebases/tb_decoder.h"

#include <sys/types.h>

#include <new>

#include "tablebases/tb_checksum.h"
#include "tablebases/tb_files.h"

// Owned here: Tb_decoder_alloc replaces it only when its capacity is too small, and
// Tb_decoder_free resets it to null.
Tb_decode_block* tb_decoder = nullptr;

namespace {

// The upper bits of an error code, one per check.
enum Tb_check {
  // Values follow declaration order from 1, so inserting a member renumbers every later check in
  // reported error codes.
  CHECK_SHORT_START = 1,
  CHECK_SIGNATURE,
  CHECK_GEOMETRY,
  CHECK_DISTANCE_COUNT,
  CHECK_FORMAT_TAG,
  CHECK_BLOCK_COUNT,
  CHECK_HEADER_PAST_FILE,
  CHECK_FIELDS_PAST_HEADER,
  CHECK_HEADER_MEMORY,
  CHECK_HEADER_SHORT,
  CHECK_HEADER_SUM,
  CHECK_INFO_MEMORY,
  CHECK_BLOCKS_PAST_FILE,
  CHECK_CODE_LENGTHS,
  CHECK_CODE,
  CHECK_LENGTH_TOO_LONG,
  CHECK_ZEROS_PAST_END,
  CHECK_REPEAT_PAST_END,
  CHECK_LENGTHS_OVERRUN,
  CHECK_BAD_TABLE_ARGUMENT,
  CHECK_CODE_NOT_ACCEPTED,
  CHECK_TREE_FULL,
  CHECK_DECODER_STATE,
  CHECK_BLOCK_NUMBER,
  CHECK_BLOCK_TOO_LARGE,
  CHECK_BLOCK_SEEK,
  CHECK_BLOCK_SHORT,
  CHECK_WANTED_LENGTH,
  CHECK_MATCH_BEFORE_START,
  CHECK_BLOCK_OVERRUN,
  CHECK_FILE_LENGTH,
  CHECK_BAD_BLOCK_SIZE,
};

// Marks a table entry not yet written during a build; symbol entries are never negative, so the
// tree walk can tell fresh slots from owned ones.
constexpr int16_t TABLE_UNSET = INT16_MIN;

// Big-endian: bytes 00 00 01 02 give 258.
uint32_t Read_be32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// A field of b bits where 0 stands for 2 to the power b.
uint32_t Read_block_field(Tb_bit_reader* r, int b) {
  // Example with b = 3: a stored 5 gives 5 and a stored 0 gives 8, so every field lies in 1 ..
  // 2^b; with b = 0 no bits are read and the field is 1.
  uint32_t v = Tb_bits_get(r, b);
  return v == 0 ? 1u << b : v;
}

// Lengths of at most 128 symbols: a width, then each length, a run count after each 0.
int Read_direct_lengths(Tb_bit_reader* r, uint8_t* lengths, int symbols) {
  // A width of 0 reads every length as 0, so only the zero-run counts carry information.
  int width = static_cast<int>(Tb_bits_get(r, 5));
  for (int i = 0; i < symbols;) {
    uint32_t len = Tb_bits_get(r, width);
    // Rejected before storing, so every length kept here fits the code builder.
    if (len > TB_MAX_CODE_LENGTH) return Tb_error(TB_ERR_BROKEN, CHECK_LENGTH_TOO_LONG);
    lengths[i++] = static_cast<uint8_t>(len);
    if (len != 0) continue;
    // Up to 15 further zeros follow each 0; for example 3, 0, run 2 gives lengths 3, 0, 0, 0.
    uint32_t zeros = Tb_bits_get(r, 4);
    // Keeps the run inside the symbols left, so a bad count cannot write past lengths.
    if (zeros > static_cast<uint32_t>(symbols - i)) return Tb_error(TB_ERR_BROKEN, CHECK_ZEROS_PAST_END);
    for (; zeros > 0; zeros--) lengths[i++] = 0;
  }
  return 0;
}

// Lengths of more than 128 symbols, coded with the two small codes A and B.
int Read_coded_lengths(Tb_bit_reader* r, uint8_t* lengths, int symbols) {
  // Both small codes are read by the same routine, the first half of small being code A and the
  // second half code B.
  uint8_t small[2 * TB_SMALL_SYMBOLS];
  int err = Huffman_read_lengths(r, small, 2 * TB_SMALL_SYMBOLS);
  if (err) return err;
  int16_t code_a[Huffman_table_entries(TB_SMALL_SYMBOLS, TB_SMALL_TABLE_BITS)];
  int16_t code_b[Huffman_table_entries(TB_SMALL_SYMBOLS, TB_SMALL_TABLE_BITS)];
  err = Huffman_build_table(code_a, small, TB_SMALL_SYMBOLS, TB_SMALL_TABLE_BITS);
  if (!err) err = Huffman_build_table(code_b, small + TB_SMALL_SYMBOLS, TB_SMALL_SYMBOLS, TB_SMALL_TABLE_BITS);
  if (err) return err;
  for (int i = 0; i < symbols;) {
    Tb_bits_refill(r);
    int a = Huffman_decode(code_a, TB_SMALL_TABLE_BITS, r);
    // An A symbol below 32 is a length itself; from 32 upward it means repeat the length a - 32,
    // with the count taken from code B.
    if (a < 32) {
      lengths[i++] = static_cast<uint8_t>(a);
      continue;
    }
    Tb_bits_refill(r);
    int rep = Huffman_decode(code_b, TB_SMALL_TABLE_BITS, r);
    uint64_t count;
    if (rep < 32) {
      // Short counts: rep 0 .. 31 gives 2 .. 33.
      count = static_cast<uint64_t>(rep) + 2;
    } else {
      int e = rep - 32;
      // Long counts: e = rep - 32 extra bits are added to 2^e + 33, so rep 34 gives 37 .. 40.
      count = (uint64_t{1} << e) + Tb_bits_get(r, e) + 33;
    }
    // The count is 64-bit and bounded by the symbols left, so a large repeat cannot overflow
    // lengths.
    if (count > static_cast<uint64_t>(symbols - i)) return Tb_error(TB_ERR_BROKEN, CHECK_REPEAT_PAST_END);
    // The length a - 32 is not range-checked here; Huffman_build_table rejects any length above
    // TB_MAX_CODE_LENGTH.
    for (; count > 0; count--) lengths[i++] = static_cast<uint8_t>(a - 32);
    // Checked each round, so a stream that ran past its bytes fails rather than completing the
    // lengths from zero padding.
    if (Tb_bits_overrun(r)) return Tb_error(TB_ERR_BROKEN, CHECK_LENGTHS_OVERRUN);
  }
  return 0;
}

void Release_info(Tb_file_info* info) {
  // Accepts null; once an info record exists here, its offsets are always set.
  if (!info) return;
  delete[] info->offsets;
  delete info;
}

int32_t Decoded_length(const Tb_file_info* info, int block) {
  // Example: with 4 blocks, block 3 has last_length bytes and blocks 0 to 2 have block_size.
  return block == info->block_count - 1 ? info->last_length : info->block_size;
}

}  // namespace

bool Tb_signature_plausible(const unsigned char* first_bytes) {
  for (int i = 0; i < COMPRESSED_SIGNATURE_TEXT; i++) {
    if (first_bytes[i] < 0x20 || first_bytes[i] > 0x7E) return false;
  }
  const unsigned char* tail = first_bytes + COMPRESSED_SIGNATURE_TEXT;
  // Only the character class of the text is checked; the six bytes after it must be exactly CR, LF
  // and four zeros.
  return tail[0] == '\r' && tail[1] == '\n' && tail[2] == 0 && tail[3] == 0 && tail[4] == 0 && tail[5] == 0;
}

int Huffman_build_table(int16_t* table, const uint8_t* lengths, int symbols, int bits) {
  // These bounds cap the table at Huffman_table_entries(symbols, bits), the size the callers'
  // arrays are declared with.
  if (bits < 1 || bits > 14 || symbols < 1 || symbols > TB_FILE_SYMBOLS) {
    return Tb_error(TB_ERR_ARGUMENT, CHECK_BAD_TABLE_ARGUMENT);
  }
  const int primary = 1 << bits;
  const int total = Huffman_table_entries(symbols, bits);
  uint32_t per_length[TB_MAX_CODE_LENGTH + 1] = {};
  int used = 0;
  int last = 0;
  // Counts the codes of each length, how many symbols have a code, and the highest such symbol.
  for (int s = 0; s < symbols; s++) {
    if (lengths[s] > TB_MAX_CODE_LENGTH) return Tb_error(TB_ERR_BROKEN, CHECK_LENGTH_TOO_LONG);
    if (lengths[s] == 0) continue;
    per_length[lengths[s]]++;
    used++;
    last = s;
  }
  // No codes, or one code of length 1, fill every primary entry with length 0, so decoding returns
  // the symbol without consuming bits; for example, only symbol 7 at length 1 gives entry 224.
  if (used == 0 || (used == 1 && lengths[last] == 1)) {
    const int16_t entry = static_cast<int16_t>(last * 32);
    for (int i = 0; i < primary; i++) table[i] = entry;
    return 0;
  }
  uint64_t space = 0;
  // Each code of length len takes 2^(MAX - len) of the code space, and the total must fill it
  // exactly, so incomplete or over-full codes are refused; lengths 1, 2, 2 fill it.
  for (int len = 1; len <= TB_MAX_CODE_LENGTH; len++) space += uint64_t{per_length[len]} << (TB_MAX_CODE_LENGTH - len);
  if (space != uint64_t{1} << TB_MAX_CODE_LENGTH) return Tb_error(TB_ERR_BROKEN, CHECK_CODE_NOT_ACCEPTED);

  uint32_t next_code[TB_MAX_CODE_LENGTH + 1] = {};
  uint32_t code = 0;
  // Canonical first codes: each length starts after the codes of the previous length, doubled. For
  // lengths 1, 2, 2 this gives codes 0, 10 and 11.
  for (int len = 1; len <= TB_MAX_CODE_LENGTH; len++) {
    code = (code + per_length[len - 1]) << 1;
    next_code[len] = code;
  }
  // Overflow pairs are handed out from just past the primary entries.
  for (int i = 0; i < total; i++) table[i] = TABLE_UNSET;
  int next_pair = primary;
  for (int s = 0; s < symbols; s++) {
    const int len = lengths[s];
    if (len == 0) continue;
    // Symbols of equal length take consecutive codes in symbol order.
    const uint32_t c = next_code[len]++;
    if (len <= bits) {
      // A short code fills 2^(bits - len) primary entries; with bits 3, code 10 fills entries 4
      // and 5, and the stored length makes the decoder consume only 2 bits.
      const uint32_t first = c << (bits - len);
      const int16_t entry = static_cast<int16_t>(s * 32 + len);
      for (uint32_t i = 0; i < (1u << (bits - len)); i++) table[first + i] = entry;
      continue;
    }
    // A long code starts at the primary entry for its top bits, then walks one node pair per
    // remaining bit, most significant first.
    int16_t* slot = &table[c >> (len - bits)];
    for (int b = len - bits - 1; b >= 0; b--) {
      if (*slot == TABLE_UNSET) {
        // Pairs are bounded by total, so a crafted code cannot run past the table.
        if (next_pair + 2 > total) return Tb_error(TB_ERR_BROKEN, CHECK_TREE_FULL);
        *slot = static_cast<int16_t>(-next_pair);
        next_pair += 2;
      } else if (*slot >= 0) {
        return Tb_error(TB_ERR_BROKEN, CHECK_CODE);
      }
      slot = &table[-*slot + static_cast<int>((c >> b) & 1)];
    }
    // The leaf must be unused, or two codes would be equal.
    if (*slot != TABLE_UNSET) return Tb_error(TB_ERR_BROKEN, CHECK_CODE);
    *slot = static_cast<int16_t>(s);
  }
  return 0;
}

int Huffman_read_lengths(Tb_bit_reader* r, uint8_t* lengths, int symbols) {
  if (symbols < 1 || symbols > TB_FILE_SYMBOLS) return Tb_error(TB_ERR_ARGUMENT, CHECK_BAD_TABLE_ARGUMENT);
  int err;
  // A leading 1 bit means an empty code: every length is 0.
  if (Tb_bits_get(r, 1)) {
    for (int i = 0; i < symbols; i++) lengths[i] = 0;
    err = 0;
  } else if (symbols > TB_DIRECT_LENGTHS_MAX) {
    err = Read_coded_lengths(r, lengths, symbols);
  } else {
    err = Read_direct_lengths(r, lengths, symbols);
  }
  // Checked after either reader, so lengths drawn from bytes past the end are refused.
  if (!err && Tb_bits_overrun(r)) err = Tb_error(TB_ERR_BROKEN, CHECK_LENGTHS_OVERRUN);
  return err;
}

int Tb_read_compressed_header(Tb_file_info** out, FILE* file) {
  *out = nullptr;
  Tb_checksum_table_init();
  // The file length found here bounds both the header length and the last block offset.
  if (fseeko(file, 0, SEEK_END) != 0) return Tb_error(TB_ERR_READ, CHECK_FILE_LENGTH);
  const off_t file_length = ftello(file);
  if (file_length < 0 || fseeko(file, 0, SEEK_SET) != 0) return Tb_error(TB_ERR_READ, CHECK_FILE_LENGTH);

  unsigned char start[COMPRESSED_FIXED_HEADER];
  if (fread(start, 1, sizeof start, file) != sizeof start) return Tb_error(TB_ERR_READ, CHECK_SHORT_START);
  if (!Tb_signature_plausible(start)) return Tb_error(TB_ERR_READ, CHECK_SIGNATURE);
  // Big-endian fixed fields: header length at 64, block bits at 70, distance count at 71, block
  // count at 72 and format tag at 76.
  const uint64_t header_length = Read_be32(start + 64);
  const int b = start[70];
  if (b > COMPRESSED_MAX_BLOCK_BITS || header_length < COMPRESSED_MIN_HEADER) {
    return Tb_error(TB_ERR_BROKEN, CHECK_GEOMETRY);
  }
  if (start[71] != COMPRESSED_DISTANCES) return Tb_error(TB_ERR_BROKEN, CHECK_DISTANCE_COUNT);
  if (Read_be32(start + 76) != COMPRESSED_FORMAT_TAG) return Tb_error(TB_ERR_BROKEN, CHECK_FORMAT_TAG);
  const uint64_t blocks = Read_be32(start + 72);
  if (blocks < 1) return Tb_error(TB_ERR_BROKEN, CHECK_BLOCK_COUNT);
  // The header cannot be longer than the file: a truncated header is a short read.
  if (header_length > static_cast<uint64_t>(file_length)) return Tb_error(TB_ERR_READ, CHECK_HEADER_PAST_FILE);
  // Bit-packed fields start after 8 bytes per block, which this routine skips.
  const uint64_t fields_start = COMPRESSED_FIXED_HEADER + 8 * blocks;
  // Room for blocks + 25 fields of b bits, rounded up to bytes; for example, 10 blocks with b = 16
  // need 70 bytes.
  const uint64_t lengths_start = fields_start + ((blocks + 25) * b + 7) / 8;
  // The code lengths must start before the 4-byte checksum that ends the header.
  if (lengths_start >= header_length - 4) return Tb_error(TB_ERR_BROKEN, CHECK_FIELDS_PAST_HEADER);

  // Allocated only after header_length is known not to exceed the file, so a bad length field
  // cannot demand more memory than the file holds.
  unsigned char* header = new (std::nothrow) unsigned char[header_length];
  if (!header) return Tb_error(TB_ERR_MEMORY, CHECK_HEADER_MEMORY);
  std::memcpy(header, start, sizeof start);
  const size_t rest = header_length - sizeof start;
  if (fread(header + sizeof start, 1, rest, file) != rest) {
    delete[] header;
    return Tb_error(TB_ERR_READ, CHECK_HEADER_SHORT);
  }
  // The checksum covers every header byte except the last four, starts at 0, and must equal the
  // big-endian value stored in those four.
  if (Tb_checksum(header, header_length - 4, 0) != Read_be32(header + header_length - 4)) {
    delete[] header;
    return Tb_error(TB_ERR_BROKEN, CHECK_HEADER_SUM);
  }

  Tb_file_info* info = new (std::nothrow) Tb_file_info;
  if (info) {
    info->offsets = new (std::nothrow) uint64_t[blocks + 1];
    if (!info->offsets) {
      delete info;
      info = nullptr;
    }
  }
  if (!info) {
    delete[] header;
    return Tb_error(TB_ERR_MEMORY, CHECK_INFO_MEMORY);
  }
  info->block_size = 1 << b;
  info->block_count = static_cast<int32_t>(blocks);

  int err = 0;
  Tb_bit_reader r;
  // Limited to the field bytes, so reads past them yield zeros and cannot touch the code lengths.
  Tb_bits_start(&r, header + fields_start, lengths_start - fields_start);
  // Blocks follow the header back to back; since each size is 1 .. 2^b, offsets strictly increase.
  // For example, a 200-byte header with sizes 50 and 60 gives offsets 200, 250 and 310.
  uint64_t offset = header_length;
  for (uint64_t k = 0; k < blocks; k++) {
    info->offsets[k] = offset;
    offset += Read_block_field(&r, b);
  }
  info->offsets[blocks] = offset;
  info->last_length = static_cast<int32_t>(Read_block_field(&r, b));
  for (int i = 0; i < COMPRESSED_DISTANCES; i++) info->distances[i] = Read_block_field(&r, b);
  // The end offset is checked once, after all fields are read, against the file length.
  if (offset > static_cast<uint64_t>(file_length)) err = Tb_error(TB_ERR_BROKEN, CHECK_BLOCKS_PAST_FILE);

  if (!err) {
    uint8_t lengths[TB_FILE_SYMBOLS];
    Tb_bits_start(&r, header + lengths_start, header_length - 4 - lengths_start);
    err = Huffman_read_lengths(&r, lengths, TB_FILE_SYMBOLS);
    if (!err) err = Huffman_build_table(info->decode_table, lengths, TB_FILE_SYMBOLS, TB_FILE_TABLE_BITS);
    // Keeps the nested check number but forces the kind to broken, since every code table here
    // comes from the file.
    if (err) err = Tb_error(TB_ERR_BROKEN, err >> 8);
  }
  // Everything needed later has been copied into info.
  delete[] header;
  if (err) {
    Release_info(info);
    return err;
  }
  *out = info;
  return 0;
}

void Tb_free_file_info(Tb_file_info* info) { Release_info(info); }

int32_t Tb_info_block_size(const Tb_file_info* info) { return info->block_size; }
int32_t Tb_info_block_count(const Tb_file_info* info) { return info->block_count; }
int32_t Tb_info_last_length(const Tb_file_info* info) { return info->last_length; }

int Decode_block_alloc(Tb_decode_block** out, int block_size) {
  *out = nullptr;
  // The size is validated before anything is allocated.
  if (block_size < 1 || block_size > 1 << COMPRESSED_MAX_BLOCK_BITS) {
    return Tb_error(TB_ERR_ARGUMENT, CHECK_BAD_BLOCK_SIZE);
  }
  Tb_decode_block* d = new (std::nothrow) Tb_decode_block{};
  if (d) {
    // The padding beyond block_size is zeroed here and after each block read.
    d->input = new (std::nothrow) unsigned char[block_size + TB_INPUT_PADDING]();
    if (!d->input) {
      delete d;
      d = nullptr;
    }
  }
  // This allocation failure is returned as TB_DECODER_ALLOC_FAILED, not as a Tb_error code.
  if (!d) return TB_DECODER_ALLOC_FAILED;
  d->capacity = block_size;
  *out = d;
  // Leaves output null, so Decode_block_init must give an output area before Decode_block_read
  // will accept the record.
  return Decode_block_init(d, block_size, nullptr);
}

void Decode_block_free(Tb_decode_block* d) {
  if (!d) return;
  delete[] d->input;
  delete d;
}

int Decode_block_init(Tb_decode_block* d, int block_size, unsigned char* output) {
  // block_size is only checked against capacity, not stored.
  if (!d || block_size < 1 || block_size > d->capacity) return Tb_error(TB_ERR_ARGUMENT, CHECK_DECODER_STATE);
  d->output = output;
  d->result = nullptr;
  // Every field is reset and current_block is -1, so decoding is refused until a block is read;
  // the magic value lets read and decode tell an initialised record.
  d->available = -1;
  d->decoded_length = -1;
  d->block_number = -1;
  d->current_block = -1;
  d->current_length = 0;
  d->stored_length = 0;
  d->out_pos = 0;
  d->match_pending = 0;
  d->match_distance = 0;
  d->started = 0;
  d->magic = DECODER_MAGIC;
  return 0;
}

int Decode_block_read(Tb_decode_block* d, const Tb_file_info* info, FILE* file, int block) {
  if (!d || d->magic != DECODER_MAGIC || !d->output || !info) return Tb_error(TB_ERR_ARGUMENT, CHECK_DECODER_STATE);
  if (block < 0 || block >= info->block_count) return Tb_error(TB_ERR_ARGUMENT, CHECK_BLOCK_NUMBER);
  if (info->block_size > d->capacity) return Tb_error(TB_ERR_ARGUMENT, CHECK_BLOCK_TOO_LARGE);
  // Cleared first so any failure below leaves decoding refused.
  d->current_block = -1;
  const int32_t decoded = Decoded_length(info, block);
  const uint64_t stored = info->offsets[block + 1] - info->offsets[block];
  // The stored size is bounded by capacity, the size of input without its padding.
  if (stored > static_cast<uint64_t>(d->capacity)) return Tb_error(TB_ERR_BROKEN, CHECK_BLOCK_TOO_LARGE);
  if (fseeko(file, static_cast<off_t>(info->offsets[block]), SEEK_SET) != 0) {
    return Tb_error(TB_ERR_READ, CHECK_BLOCK_SEEK);
  }
  if (fread(d->input, 1, stored, file) != stored) return Tb_error(TB_ERR_READ, CHECK_BLOCK_SHORT);
  std::memset(d->input + stored, 0, TB_INPUT_PADDING);
  d->stored_length = static_cast<int32_t>(stored);
  d->current_length = decoded;
  d->match_pending = 0;
  d->started = 0;
  // Equal stored and decoded lengths mean a raw block: it is copied and fully available at once;
  // otherwise decoding starts lazily from position 0.
  if (stored == static_cast<uint64_t>(decoded)) {
    std::memcpy(d->output, d->input, stored);
    d->out_pos = static_cast<uint32_t>(decoded);
  } else {
    d->out_pos = 0;
  }
  d->result = d->output;
  d->available = static_cast<int32_t>(d->out_pos);
  d->decoded_length = decoded;
  d->block_number = block;
  d->current_block = block;
  return 0;
}

int Decode_block_run(const Tb_file_info* info, Tb_decode_block* d, uint32_t end) {
  // Works on a local copy of the reader and writes it back afterwards, even on error, so a later
  // call resumes from the same bits.
  Tb_bit_reader r = d->reader;
  unsigned char* out = d->output;
  uint32_t pos = d->out_pos;
  const int16_t* table = info->decode_table;
  int err = 0;
  while (pos < end) {
    Tb_bits_refill(&r);
    const int sym = Huffman_decode(table, TB_FILE_TABLE_BITS, &r);
    // Symbols below 256 are literal bytes; above that, m >> 5 picks the distance and m & 31 is the
    // length code.
    if (sym < 256) {
      out[pos++] = static_cast<unsigned char>(sym);
    } else {
      const int m = sym - 256;
      const uint32_t distance = info->distances[m >> 5];
      const int code = m & 31;
      uint32_t length;
      if (code < 15) {
        // Codes 0 .. 14 give lengths 1 .. 15; otherwise n = code - 14 extra bits are added to 2^n
        // + 14, so code 15 gives 16 or 17 and code 16 gives 18 .. 21.
        length = code + 1;
      } else {
        const int n = code - 14;
        length = (1u << n) + Tb_bits_get(&r, n) + 14;
      }
      // A match may not reach back before the block start.
      if (distance > pos) {
        err = Tb_error(TB_ERR_BROKEN, CHECK_MATCH_BEFORE_START);
        break;
      }
      // Clipped to end; the remainder is kept as a pending match for the next call.
      const uint32_t now = length < end - pos ? length : end - pos;
      const unsigned char* from = out + pos - distance;
      // Overlapping copies go byte by byte so the pattern repeats: after "a", distance 1 and
      // length 4 yield "aaaa".
      if (distance >= now) {
        std::memcpy(out + pos, from, now);
      } else {
        for (uint32_t i = 0; i < now; i++) out[pos + i] = from[i];
      }
      pos += now;
      if (now < length) {
        d->match_pending = length - now;
        d->match_distance = distance;
      }
    }
    // Checked after each symbol, so decoding stops once the stored bytes are exhausted.
    if (Tb_bits_overrun(&r)) {
      err = Tb_error(TB_ERR_BROKEN, CHECK_BLOCK_OVERRUN);
      break;
    }
  }
  d->reader = r;
  d->out_pos = pos;
  return err;
}

int Decode_block_decode(Tb_decode_block* d, const Tb_file_info* info, int wanted) {
  if (!d || d->magic != DECODER_MAGIC || !info || d->current_block < 0) {
    return Tb_error(TB_ERR_ARGUMENT, CHECK_DECODER_STATE);
  }
  // wanted runs from 1 to the block's decoded length; calls with a shorter prefix than already
  // decoded return at once.
  if (wanted < 1 || wanted > d->current_length) return Tb_error(TB_ERR_ARGUMENT, CHECK_WANTED_LENGTH);
  const uint32_t end = static_cast<uint32_t>(wanted);
  if (d->out_pos >= end) return 0;
  // The bit stream is started at the first decode of a block, over its stored bytes only.
  if (!d->started) {
    Tb_bits_start(&d->reader, d->input, static_cast<uint64_t>(d->stored_length));
    d->started = 1;
  }
  // A match cut off by the previous call is finished first, byte by byte since it may overlap.
  if (d->match_pending > 0) {
    const uint32_t now = d->match_pending < end - d->out_pos ? d->match_pending : end - d->out_pos;
    const unsigned char* from = d->output + d->out_pos - d->match_distance;
    for (uint32_t i = 0; i < now; i++) d->output[d->out_pos + i] = from[i];
    d->out_pos += now;
    d->match_pending -= now;
  }
  const int err = Decode_block_run(info, d, end);
  d->available = static_cast<int32_t>(d->out_pos);
  // After an error the block must be read again before further decoding.
  if (err) d->current_block = -1;
  return err;
}

int Tb_decoder_alloc(int block_size) {
  // An existing record is reused when its capacity suffices; it is not re-initialised here.
  if (tb_decoder && block_size >= 1 && tb_decoder->capacity >= block_size) return 0;
  Tb_decoder_free();
  return Decode_block_alloc(&tb_decoder, block_size);
}

void Tb_decoder_free() {
  Decode_block_free(tb_decoder);
  // Reset so the next Tb_decoder_alloc allocates afresh.
  tb_decoder = nullptr;
}
