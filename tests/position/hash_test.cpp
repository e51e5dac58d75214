/*
 * Tests the transposition table, the Zobrist keys and the pawn cache. The table size comes from a
 * megabyte setting clamped to 1..4095 MiB, and Init_hash allocates it and prints it. Clear_hash
 * writes a fixed empty pattern only into regions that Note_hash_store has marked, which the
 * mincore page counts confirm. Keys are checked as XORs of per-man numbers drawn from a seed.
 * Tests that resize the table or run searches restore a 1 MiB table and a newly initialised pawn
 * cache, because these globals are shared with other tests.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "driver/driver_globals.h"
#include "position/geometry.h"
#include "position/globals.h"
#include "position/hash.h"
#include "position/history.h"
#include "position/pawn_hash.h"
#include "search/search_globals.h"
#include "tests/support/fen.h"
#include "tests/support/key_seed.h"
#include "tests/support/position_setup.h"
#include "tests/support/search_env.h"

namespace {

class Hash : public testing::Test {
 protected:
  void SetUp() override { Init_position_tables(); }
};

int Sq(const char* name) { return Square_from_name(name); }

// Rows of the Zobrist sets in piece order: white pawn to king, then black.
int Row_of(int code) {
  const int codes[12] = {WHITE_PAWN, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK,
                         WHITE_QUEEN, WHITE_KING, BLACK_PAWN, BLACK_KNIGHT,
                         BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN, BLACK_KING};
  // Returns -1 for any code outside the twelve men.
  for (int row = 0; row < 12; ++row)
    if (codes[row] == code) return row;
  return -1;
}

// Captures everything Init_hash prints and puts ini_hash_mb back, so the setting does not leak
// into later tests.
std::string Init_hash_output(int setting_mb) {
  const int saved = ini_hash_mb;
  ini_hash_mb = setting_mb;
  testing::internal::CaptureStdout();
  Init_hash(ini_hash_mb, FIXED_KEY_SEED);
  const std::string out = testing::internal::GetCapturedStdout();
  ini_hash_mb = saved;
  return out;
}

TEST_F(Hash, SizesFromTheSetting) {
  struct Case { int setting; uint64_t bytes; };
  // Settings below 1 fall to 1 MiB. Settings from 4095 up to the largest int stop at 4095 MiB,
  // 4293918720 bytes, which still fits in 32 bits. Entries are 32 bytes, so 16 MiB gives 524288 of
  // them.
  const Case cases[] = {
      {16, 16777216},
      {3, 3145728},
      {1, 1048576},
      {0, 1048576},
      {-1, 1048576},
      {-2147483647 - 1, 1048576},
      {4095, 4293918720ULL},
      {4096, 4293918720ULL},
      {5000, 4293918720ULL},
      {2147483647, 4293918720ULL},
  };
  for (const Case& c : cases) {
    const uint64_t bytes = Hash_bytes_for_setting(c.setting);
    EXPECT_EQ(bytes, c.bytes) << c.setting;
    EXPECT_LE(bytes, 0xFFFFFFFFULL) << c.setting;
    EXPECT_GT(bytes / sizeof(Hash_entry), 0u) << c.setting;
  }
  EXPECT_EQ(Hash_bytes_for_setting(16) / sizeof(Hash_entry), 524288u);
  EXPECT_EQ(Hash_bytes_for_setting(3) / sizeof(Hash_entry), 98304u);
  EXPECT_EQ(Hash_bytes_for_setting(0) / sizeof(Hash_entry), 32768u);
}

TEST_F(Hash, InitHashReportsTheSizeItMade) {
  EXPECT_EQ(Init_hash_output(16), "Hashsize 16777216 bytes\n");
  EXPECT_EQ(hash_size_mb, 16);
  EXPECT_EQ(hash_size_bytes, 16777216u);
  EXPECT_EQ(hash_entries, 524288u);

  EXPECT_EQ(Init_hash_output(3), "Hashsize 3145728 bytes\n");
  EXPECT_EQ(hash_entries, 98304u);

  for (int setting : {0, -1}) {
    EXPECT_EQ(Init_hash_output(setting), "Hashsize 1048576 bytes\n") << setting;
    EXPECT_EQ(hash_size_mb, 1);
    EXPECT_EQ(hash_size_bytes, 1048576u);
    EXPECT_EQ(hash_entries, 32768u);
  }
  Clear_hash();
}

TEST_F(Hash, FreedTableStillHasOneSlot) {
  // After Free_hash one slot remains, so an index taken modulo hash_entries still lands on real
  // memory and Clear_hash can still write it.
  Free_hash();
  EXPECT_EQ(hash_entries, 1u);
  ASSERT_NE(hash_table, nullptr);
  Clear_hash();
  EXPECT_EQ(hash_table[0].side, 5);
  Init_hash_output(0);
  Clear_hash();
  EXPECT_EQ(hash_entries, 32768u);
}

TEST_F(Hash, ClearHashWritesTheEmptyPattern) {
  for (uint32_t i = 0; i < hash_entries; ++i) {
    // Marks each entry as stored into, so that Clear_hash rewrites its region.
    Note_hash_store(i);
    hash_table[i].lock = i;
    hash_table[i].draft = 3;
    hash_table[i].bound = BOUND_LOWER;
    hash_table[i].score = -7;
    hash_table[i].side = BLACK;
    hash_table[i].has_move = 1;
    hash_table[i].move_from = 85;
    hash_table[i].move_to = 65;
    hash_table[i].move_info = 0;
    hash_table[i].age = 9;
    hash_table[i].signature = ~0ULL;
  }
  Clear_hash();
  for (uint32_t i = 0; i < hash_entries; ++i) {
    const Hash_entry& e = hash_table[i];
    ASSERT_EQ(e.lock, 777u) << i;
    ASSERT_EQ(e.draft, -50) << i;
    ASSERT_EQ(e.bound, 100) << i;
    ASSERT_EQ(e.score, 220) << i;
    ASSERT_EQ(e.side, 5) << i;
    ASSERT_EQ(e.has_move, 0) << i;
    ASSERT_EQ(e.age, 0) << i;
    ASSERT_EQ(e.signature, 0u) << i;
    ASSERT_EQ(e.move_from, 85) << i;  // the move fields keep what they held
    ASSERT_EQ(e.move_to, 65) << i;
  }
}

// Pages of the table that hold memory of their own.
size_t Resident_table_pages() {
  // mincore reports one byte per page, with bit 0 set when the page is resident. The page count is
  // rounded up so that a final partial page is included.
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t pages = (static_cast<size_t>(hash_size_bytes) + page - 1) / page;
  std::vector<unsigned char> map(pages);
  if (mincore(hash_table, hash_size_bytes, map.data()) != 0) {
    ADD_FAILURE() << "mincore failed";
    return 0;
  }
  size_t resident = 0;
  for (unsigned char m : map) resident += m & 1;
  return resident;
}

bool Is_empty_pattern(const Hash_entry& e) {
  return e.lock == EMPTY_ENTRY_LOCK && e.draft == EMPTY_ENTRY_DRAFT && e.bound == EMPTY_ENTRY_BOUND &&
         e.score == EMPTY_ENTRY_SCORE && e.side == EMPTY_ENTRY_SIDE && e.has_move == 0 && e.age == 0 &&
         e.signature == 0;
}

bool Is_all_zero(const Hash_entry& e) {
  // Compares every byte, padding included, with a value-initialised entry.
  static const Hash_entry zero{};
  return std::memcmp(&e, &zero, sizeof e) == 0;
}

// The small table the other tests expect, and a pawn cache that the searches
// here filled emptied again.
void Restore_fresh_tables() {
  Init_hash_output(0);
  Init_pawn_hash(FIXED_KEY_SEED);
}

TEST_F(Hash, FreshTableIsNotTouchedByClearing) {
  // A 64 MiB table that nothing has stored into must have no resident page, both before and after
  // clearing, so Clear_hash leaves unmarked regions unwritten. mincore needs the page-aligned base
  // checked next.
  Init_hash_output(64);
  ASSERT_EQ(hash_size_mb, 64);
  ASSERT_EQ(reinterpret_cast<uintptr_t>(hash_table) % sysconf(_SC_PAGESIZE), 0u);
  EXPECT_EQ(Resident_table_pages(), 0u);
  Clear_hash();
  Clear_hash();
  EXPECT_EQ(Resident_table_pages(), 0u);
  Restore_fresh_tables();
}

TEST_F(Hash, ClearEmptiesWhatTheSearchStoredAndNothingElse) {
  Prepare_engine();
  Quiet_input quiet;
  Init_hash_output(16);
  Clear_game_history();
  Table pos = Position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w");
  Reset_search_state(4);
  pos.Search(pos, 4, -INFINITY_SCORE, INFINITY_SCORE);
  // The root's slot is its hash_index modulo the entry count, and the depth 4 search must have
  // stored the root there.
  const Hash_entry& root = hash_table[pos.hash_index % hash_entries];
  ASSERT_EQ(root.lock, pos.hash_lock);
  ASSERT_EQ(root.draft, 4);
  const size_t resident = Resident_table_pages();

  Clear_hash();
  // Only runs the search wrote are written again: no page is added.
  EXPECT_EQ(Resident_table_pages(), resident);
  EXPECT_TRUE(Is_empty_pattern(root));
  // After clearing, each entry must either hold the empty pattern, in a region the search wrote,
  // or still be all zero from allocation. Emptied regions are whole, so their entry count is a
  // multiple of HASH_REGION_ENTRIES.
  uint32_t emptied = 0, zero = 0;
  for (uint32_t i = 0; i < hash_entries; ++i) {
    const Hash_entry& e = hash_table[i];
    if (Is_empty_pattern(e)) ++emptied;
    else if (Is_all_zero(e)) ++zero;
    else ADD_FAILURE() << "entry " << i << " survived the clear";
  }
  EXPECT_GT(emptied, 0u);
  EXPECT_GT(zero, 0u);
  EXPECT_EQ(emptied % HASH_REGION_ENTRIES, 0u);
  Restore_fresh_tables();
}

// A fresh table is all zeros where a cleared one holds the empty pattern. For a
// position whose lock is 0 with White to move, the one a zero entry could pass
// for, both probes and the store must behave exactly alike on either table.
TEST_F(Hash, ZeroEntryIsNeverTakenForAPosition) {
  Prepare_engine();
  Quiet_input quiet;
  Clear_game_history();
  struct Run { int quiesce; int score[3]; uint64_t nodes[3]; Hash_entry root[3]; };
  Run runs[2];
  const int8_t saved_age = hash_age;
  // With hash_age at 0, a zero entry matches the current age as well as the lock.
  hash_age = 0;  // the zero entry's own age
  for (int cleared = 0; cleared < 2; ++cleared) {
    Init_hash_output(1);
    if (cleared) {
      // Marking every entry makes Clear_hash write the empty pattern over the whole table.
      for (uint32_t i = 0; i < hash_entries; ++i) Note_hash_store(i);
      Clear_hash();
    }
    Table pos = Position("4k3/8/8/8/8/8/3Q4/4K3 w");
    // Forcing the lock to 0 makes the zero entry in the root's slot look like a stored copy of
    // this position.
    pos.hash_lock = 0;
    Hash_entry& slot = hash_table[pos.hash_index % hash_entries];
    ASSERT_TRUE(cleared ? Is_empty_pattern(slot) : Is_all_zero(slot));
    Run& run = runs[cleared];
    Reset_search_state(0);
    run.quiesce = pos.Quiesce(pos, -INFINITY_SCORE, INFINITY_SCORE);
    for (int depth = 1; depth <= 3; ++depth) {
      Reset_search_state(depth);
      run.score[depth - 1] = pos.Search(pos, depth, -INFINITY_SCORE, INFINITY_SCORE);
      run.nodes[depth - 1] = TotalNodes;
      run.root[depth - 1] = slot;
    }
  }
  hash_age = saved_age;
  EXPECT_GT(runs[0].quiesce, 500);  // the queen, not the zero entry's score 0
  EXPECT_EQ(runs[0].quiesce, runs[1].quiesce);
  for (int d = 0; d < 3; ++d) {
    SCOPED_TRACE(d + 1);
    EXPECT_EQ(runs[0].score[d], runs[1].score[d]);
    // Equal node counts show the zero table caused no extra cut-offs, and the stored roots must
    // match byte for byte.
    EXPECT_EQ(runs[0].nodes[d], runs[1].nodes[d]);
    EXPECT_EQ(runs[0].root[d].lock, 0u);
    EXPECT_EQ(runs[0].root[d].draft, d + 1);  // stored over the zero entry
    EXPECT_EQ(std::memcmp(&runs[0].root[d], &runs[1].root[d], sizeof(Hash_entry)), 0);
  }
  Restore_fresh_tables();
}

TEST_F(Hash, ZobristNumbersAreDistinctWithTopBitsClear) {
  std::set<uint32_t> seen;
  for (int row = 0; row < 12; ++row)
    for (int sq = 0; sq < BOARD_SQUARES; ++sq) {
      // Every lock and index number over all 12 rows and every board square must be distinct, with
      // its top two bits clear; each Rand_key draw must keep those bits clear as well.
      for (uint32_t number : {zobrist_lock[row][sq], zobrist_index[row][sq]}) {
        EXPECT_EQ(number >> 30, 0u);
        seen.insert(number);
      }
    }
  EXPECT_EQ(seen.size(), static_cast<size_t>(ZOBRIST_NUMBERS));
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(Rand_key() & 0xC0000000u, 0u);
}

struct Drawn_keys {
  uint32_t lock[12][BOARD_SQUARES];
  uint32_t index[12][BOARD_SQUARES];
  uint32_t pawn[2][BOARD_SQUARES];
};

// Copies the current global key arrays, so a later reseed cannot change the snapshot.
Drawn_keys Keys_now() {
  Drawn_keys keys;
  std::memcpy(keys.lock, zobrist_lock, sizeof keys.lock);
  std::memcpy(keys.index, zobrist_index, sizeof keys.index);
  std::memcpy(keys.pawn, zobrist_pawn, sizeof keys.pawn);
  return keys;
}

// Tests that compare runs rely on it: a seed gives its keys whatever was drawn
// before, through each step that draws them, and another seed gives others.
TEST_F(Hash, OneSeedGivesTheSameKeysThroughEveryStep) {
  Use_fixed_hash_keys();
  const Drawn_keys fixed = Keys_now();

  // A different seed must change all three key sets.
  Set_up_hash_tables(0, FIXED_KEY_SEED + 1);
  const Drawn_keys other = Keys_now();
  EXPECT_NE(std::memcmp(other.lock, fixed.lock, sizeof fixed.lock), 0);
  EXPECT_NE(std::memcmp(other.index, fixed.index, sizeof fixed.index), 0);
  EXPECT_NE(std::memcmp(other.pawn, fixed.pawn, sizeof fixed.pawn), 0);

  // Init_hash and Init_pawn_hash, given the fixed seed, draw the same lock, index and pawn numbers
  // again.
  Init_hash_output(0);
  EXPECT_EQ(std::memcmp(Keys_now().lock, fixed.lock, sizeof fixed.lock), 0);
  EXPECT_EQ(std::memcmp(Keys_now().index, fixed.index, sizeof fixed.index), 0);
  Init_pawn_hash(FIXED_KEY_SEED);
  EXPECT_EQ(std::memcmp(Keys_now().pawn, fixed.pawn, sizeof fixed.pawn), 0);

  Set_up_hash_tables(0, FIXED_KEY_SEED + 1);
  Set_up_hash_tables(0, FIXED_KEY_SEED);
  const Drawn_keys again = Keys_now();
  EXPECT_EQ(std::memcmp(&again, &fixed, sizeof fixed), 0);
}

TEST_F(Hash, KeysOfBareKingsAndOfOneMan) {
  Table t;
  ASSERT_TRUE(Load_fen(t, "8/8/3k4/8/8/8/8/4K3 w - - 0 1"));
  const int wk = Sq("e1"), bk = Sq("d6");
  // Row 5 is the white king and row 11 the black king. With no pawns, the pawn key is 0.
  EXPECT_EQ(Calc_hash_lock(t), zobrist_lock[5][wk] ^ zobrist_lock[11][bk]);
  EXPECT_EQ(Calc_hash_index(t), zobrist_index[5][wk] ^ zobrist_index[11][bk]);
  EXPECT_EQ(Calc_pawn_key(t), 0u);

  const int codes[10] = {WHITE_PAWN,  WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN,
                         BLACK_PAWN,  BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN};
  const char* const fens[10] = {"8/8/3k4/8/2P5/8/8/4K3", "8/8/3k4/8/2N5/8/8/4K3",
                                "8/8/3k4/8/2B5/8/8/4K3", "8/8/3k4/8/2R5/8/8/4K3",
                                "8/8/3k4/8/2Q5/8/8/4K3", "8/8/3k4/8/2p5/8/8/4K3",
                                "8/8/3k4/8/2n5/8/8/4K3", "8/8/3k4/8/2b5/8/8/4K3",
                                "8/8/3k4/8/2r5/8/8/4K3", "8/8/3k4/8/2q5/8/8/4K3"};
  const int c4 = Sq("c4");
  // Adding one man on c4 to the bare-king position changes each key by exactly that man's number.
  for (int i = 0; i < 10; ++i) {
    Table one;
    ASSERT_TRUE(Load_fen(one, std::string(fens[i]) + " w - - 0 1"));
    const int row = Row_of(codes[i]);
    EXPECT_EQ(Calc_hash_lock(one) ^ Calc_hash_lock(t), zobrist_lock[row][c4]) << fens[i];
    EXPECT_EQ(Calc_hash_index(one) ^ Calc_hash_index(t), zobrist_index[row][c4]) << fens[i];
  }
}

TEST_F(Hash, KeysLeaveOutSideCastlingAndEnPassant) {
  Table a, b;
  ASSERT_TRUE(Load_fen(a, "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1"));
  ASSERT_TRUE(Load_fen(b, "r3k2r/8/8/3pP3/8/8/8/R3K2R b - - 0 1"));
  // Side to move, castling rights and the en passant square leave all three keys unchanged.
  EXPECT_EQ(a.hash_lock, b.hash_lock);
  EXPECT_EQ(a.hash_index, b.hash_index);
  EXPECT_EQ(a.pawn_key, b.pawn_key);
}

TEST_F(Hash, RookMoveChangesKeysByItsTwoNumbersAndNotTheSignature) {
  Table before, after;
  ASSERT_TRUE(Load_fen(before, "4k3/pp6/8/8/8/8/5PPP/R3K3 w - - 0 1"));
  ASSERT_TRUE(Load_fen(after, "4k3/pp6/8/8/8/8/5PPP/3RK3 w - - 0 1"));
  const int a1 = Sq("a1"), d1 = Sq("d1");
  // The a1 to d1 rook move changes each key by the XOR of the two row 3 rook numbers.
  EXPECT_EQ(before.hash_lock ^ after.hash_lock, zobrist_lock[3][a1] ^ zobrist_lock[3][d1]);
  EXPECT_EQ(before.hash_index ^ after.hash_index, zobrist_index[3][a1] ^ zobrist_index[3][d1]);
  EXPECT_EQ(Occupancy_signature(before), Occupancy_signature(after));
  EXPECT_EQ(before.pawn_key, after.pawn_key);

  Table knight_moved;
  ASSERT_TRUE(Load_fen(knight_moved, "4k3/pp6/8/8/8/8/5PPP/R3K3 w - - 0 1"));
  // The signature is the two pawn sets plus both king squares, so moves of other men leave it
  // unchanged.
  EXPECT_EQ(Occupancy_signature(knight_moved),
            before.WPawns | before.BPawns | square_mask[before.xywK] | square_mask[before.xybK]);
}

TEST_F(Hash, KingOnlyCountsWhereTheBoardHoldsIt) {
  Table t;
  ASSERT_TRUE(Load_fen(t, "8/8/3k4/8/8/8/8/4K3 w - - 0 1"));
  // The white king's number is left out once its board square is empty, even though xywK still
  // names that square. An out-of-range xywK is ignored as well.
  t.Array[t.xywK] = EMPTY;  // an edit removed the white king
  EXPECT_EQ(Calc_hash_lock(t), zobrist_lock[11][t.xybK]);
  t.xywK = 4000;
  EXPECT_EQ(Calc_hash_index(t), zobrist_index[11][t.xybK]);
  EXPECT_EQ(Occupancy_signature(t), square_mask[t.xybK]);
}

TEST_F(Hash, PawnCacheStartsWithNoSlotMatching) {
  // 12483 entries of 168 bytes take 2097144 bytes, which fits in the 2 MiB block.
  EXPECT_EQ(pawn_entries, 12483u);
  EXPECT_EQ(pawn_table_bytes, 2097152u);
  EXPECT_EQ(sizeof(Pawn_entry), 168u);
  EXPECT_EQ(12483u % pawn_entries, 0u);
  EXPECT_EQ(12484u % pawn_entries, 1u);
  // Each slot starts with a key that belongs to a different slot, so no probe of a new cache can
  // match.
  for (uint32_t slot = 0; slot < pawn_entries; ++slot)
    ASSERT_NE(pawn_table[slot].key % pawn_entries, slot) << slot;
  // The pawnless position's key 0 lands on slot 0 and must not find a structure there.
  EXPECT_NE(pawn_table[0].key, 0u);
}

TEST_F(Hash, PawnKeys) {
  Table a, b, moved, taken;
  ASSERT_TRUE(Load_fen(a, "r3k3/pp3p2/8/8/8/8/PP3P2/R3K3 w - - 0 1"));
  ASSERT_TRUE(Load_fen(b, "4k2q/pp3p2/8/8/8/8/PP3P2/2N1K3 w - - 0 1"));
  ASSERT_TRUE(Load_fen(moved, "r3k3/pp3p2/8/8/8/5P2/PP6/R3K3 w - - 0 1"));
  ASSERT_TRUE(Load_fen(taken, "r3k3/1p3p2/8/8/8/8/PP3P2/R3K3 w - - 0 1"));
  // The pawn key depends only on pawns: a and b differ only in pieces. Moving f2 to f3 XORs two
  // white pawn numbers, and losing a7 XORs one black pawn number.
  EXPECT_EQ(a.pawn_key, b.pawn_key);
  EXPECT_EQ(a.pawn_key ^ moved.pawn_key, zobrist_pawn[WHITE][Sq("f2")] ^ zobrist_pawn[WHITE][Sq("f3")]);
  EXPECT_EQ(a.pawn_key ^ taken.pawn_key, zobrist_pawn[BLACK][Sq("a7")]);
  EXPECT_EQ(a.pawn_key, Calc_pawn_key(a));
}

}  // namespace
