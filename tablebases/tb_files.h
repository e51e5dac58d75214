// Table file access: the compressed-file header, the block decoder and the
// block cache through which every stored value is read.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tablebases/tb_types.h"

// Reads and verifies the header of a compressed file positioned at its start.
// Returns 0 or an error code whose low 8 bits are the kind (TB_ERR_...).
int Tb_read_compressed_header(Tb_file_info** out, FILE* file);
void Tb_free_file_info(Tb_file_info* info);
// Geometry of a verified compressed file.
int32_t Tb_info_block_size(const Tb_file_info* info);
int32_t Tb_info_block_count(const Tb_file_info* info);
int32_t Tb_info_last_length(const Tb_file_info* info);

// The one decoder record, allocated when a compressed file is registered.
int Tb_decoder_alloc(int block_size);  // 0 or an error code
void Tb_decoder_free();

// Opens a registered table file for reading; regular files only. Null on failure.
FILE* Tb_open_regular_file(const char* path);

// The block cache over a caller-supplied buffer. Returns 0 for sizes 0..31 (no cache), else 1.
int Tb_cache_init(unsigned char* buffer, int size);
void Tb_cache_reset();
void Tb_close_file(int id, int side);
void Tb_close_all_files();
// The stored signed byte of entry n of a table side, or TB_NO_VALUE when it cannot be
// read (the side is then disabled) or lies beyond the side's stored length.
int Tb_read_value(int id, int side, uint32_t n);
