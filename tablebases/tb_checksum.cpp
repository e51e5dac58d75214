/*
 * Fills a 256-entry lookup table once, on first use, then folds bytes into a running 32-bit value
 * one at a time; the value's low byte, mixed with each input byte, selects the entry.
 */
#include "tablebases/tb_checksum.h"

uint32_t tb_checksum_table[256];
bool tb_checksum_ready = false;

void Tb_checksum_table_init() {
  if (tb_checksum_ready) return;
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t c = i;
    for (int k = 0; k < 8; k++) c = (c & 1) ? c >> 1 : (c >> 1) ^ 0xEDB88320u;
    tb_checksum_table[i] = c;
  }
  tb_checksum_ready = true;
}

uint32_t Tb_checksum(const unsigned char* bytes, size_t length, uint32_t start) {
  Tb_checksum_table_init();
  uint32_t crc = start;
  for (size_t i = 0; i < length; i++) crc = tb_checksum_table[(crc ^ bytes[i]) & 255] ^ (crc >> 8);
  return crc;
}
