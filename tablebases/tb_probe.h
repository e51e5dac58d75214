// The road from a search node to a tablebase score.
#pragma once

#include <cstdint>

#include "position/table.h"
#include "tablebases/tb_types.h"

extern int32_t tb_piece_counts[10];
extern int32_t tb_table_id;

// Largest number of men of the registered tables, 0 when none: what Tb_init
// returned at start-up. The search probes only while it is above 0.
extern int max_tb_men;

// Registers the tables along the path list; returns 5, 4 or 3 by the largest
// table found, 0 when none was found.
int Tb_init(const char* path_list);

// The search's probe of a node: 1 with the score in *score when a registered
// table holds the position, 0 when the search must go on without one.
int Tb_probe_node(const Table& pos, int* score);

// The search score of stored value n of a table side: 1 and *score, or 0 when
// nothing could be read.
int Tb_probe_score(int id, int side, uint32_t n, int* score);
// The score of one stored signed byte.
int Tb_score_of_value(int value);

