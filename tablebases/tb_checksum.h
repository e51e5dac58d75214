// The checksum that guards a compressed table file's header.
#pragma once

#include <cstddef>
#include <cstdint>

// Not the usual reflected table: entry i is the usual entry for i ^ 255.
extern uint32_t tb_checksum_table[256];
extern bool tb_checksum_ready;

void Tb_checksum_table_init();
// No final inversion; the checksum of no bytes is the start value.
uint32_t Tb_checksum(const unsigned char* bytes, size_t length, uint32_t start);
