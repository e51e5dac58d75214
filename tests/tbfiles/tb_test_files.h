// Helpers shared by the table-file tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/tb_encoder.h"
#include "tests/support/temp_directory.h"

// Header read and every block decoded from bytes in memory; the error code of the
// first failure, else 0 with the decoded bytes in *out.
int Decode_bytes(const Tb_bytes& file, Tb_bytes* out);
// The header alone.
int Header_error(const Tb_bytes& file);

// Bytes the way a table holds them: small signed values in runs, some noise.
Tb_bytes Table_like_data(size_t n, uint32_t seed);
Tb_bytes Random_data(size_t n, uint32_t seed);

// The bytes that a block's items stand for, given the file's distances; empty
// when a match reaches before the start.
Tb_bytes Expand_items(const std::vector<Tb_item>& items, const std::array<uint32_t, 24>& distances);
