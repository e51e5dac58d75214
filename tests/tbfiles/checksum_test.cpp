#include <gtest/gtest.h>

#include "tablebases/tb_checksum.h"

namespace {

uint32_t Usual_entry(uint32_t i) {
  uint32_t c = i;
  for (int k = 0; k < 8; k++) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  return c;
}

TEST(Checksum, TableIsTheUsualTableWithItsIndexInverted) {
  Tb_checksum_table_init();
  EXPECT_EQ(tb_checksum_table[0], 0x2D02EF8Du);
  EXPECT_EQ(tb_checksum_table[255], 0u);
  EXPECT_EQ(tb_checksum_table[254], 0x77073096u);  // the usual entry 1
  for (uint32_t i = 0; i < 256; i++) EXPECT_EQ(tb_checksum_table[i], Usual_entry(i ^ 255)) << i;
}

TEST(Checksum, Examples) {
  const unsigned char abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(Tb_checksum(abc, 3, 0), 0xCADBBEC2u);
  EXPECT_EQ(Tb_checksum(abc, 0, 0), 0u);
  EXPECT_EQ(Tb_checksum(abc, 0, 0x12345678u), 0x12345678u);
  // A checksum carried on from a part equals the checksum of the whole.
  EXPECT_EQ(Tb_checksum(abc + 1, 2, Tb_checksum(abc, 1, 0)), 0xCADBBEC2u);
}

}  // namespace
