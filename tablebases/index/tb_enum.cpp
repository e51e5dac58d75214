/*
 * Builds, once per process, the tables that number tablebase entries. For each kind and each
 * square of the other king it records which squares a man may take and their running numbers. For
 * each built combination of one to three men it then records where every king pair's block starts
 * and how many entries there are in all. Tb_init_enumerations fills enum_ordinal and enum_count
 * first, because Enum_men reads both to size each block. Kk_men later adds a placement's rank to
 * the offsets written here.
 */
#include "tablebases/index/tb_enum.h"

#include <cstring>

#include "tablebases/index/tb_index.h"
#include "tablebases/tb_tree.h"

uint8_t* enum_ordinal[ENUM_KINDS];
uint8_t enum_count[ENUM_KINDS][TB_SQUARES];
uint32_t* enum_offsets1[ENUM_KINDS];
uint32_t* enum_offsets1_pawnless[ENUM_KINDS];
uint32_t enum_total1[ENUM_KINDS];
uint32_t enum_total1_pawnless[ENUM_KINDS];
uint32_t* enum_offsets2[ENUM_KINDS][ENUM_KINDS];
uint32_t* enum_offsets2_pawnless[ENUM_KINDS][ENUM_KINDS];
uint32_t enum_total2[ENUM_KINDS][ENUM_KINDS];
uint32_t enum_total2_pawnless[ENUM_KINDS][ENUM_KINDS];
uint32_t* enum_offsets3[ENUM_KINDS][ENUM_KINDS][ENUM_KINDS];
uint32_t* enum_offsets3_pawnless[ENUM_KINDS][ENUM_KINDS][ENUM_KINDS];
uint32_t enum_total3[ENUM_KINDS][ENUM_KINDS][ENUM_KINDS];
uint32_t enum_total3_pawnless[ENUM_KINDS][ENUM_KINDS][ENUM_KINDS];
uint8_t tb_enum_built = 0;
uint32_t tb_enum_bytes = 0;

namespace {

// Does a man of this kind on s touch the other king on ko?
bool Touches(int kind, int s, int ko) {
  int df = Sq_file(ko) - Sq_file(s);
  int dr = Sq_rank(ko) - Sq_rank(s);
  int adf = df < 0 ? -df : df;
  int adr = dr < 0 ? -dr : dr;
  // Sliders are tested only at distance one, where nothing can stand between; a farther square
  // stays kept. ENUM_p falls to the default and excludes no square.
  switch (kind) {
    case ENUM_P:
      // dr is ko's rank minus the man's, so the pawn stands one rank below the king and attacks
      // upward; against ko 36 this rules out squares 27 and 29.
      return dr == 1 && adf == 1;
    case ENUM_N:
      return (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
    case ENUM_B:
      return adf == 1 && adr == 1;
    case ENUM_R:
      return adf + adr == 1;
    case ENUM_Q:
      return adf <= 1 && adr <= 1 && adf + adr > 0;
    default:
      return false;
  }
}

// Binomial coefficient for k of 1 or 2, with any other k taken as 3. For n below k the product
// holds a zero factor, so the result is 0.
uint32_t Choose(uint32_t n, int k) {
  switch (k) {
    case 1:
      return n;
    case 2:
      return n * (n - 1) / 2;
    default:
      return n * (n - 1) * (n - 2) / 6;
  }
}

struct Man_rows {
  const uint8_t* count;
  const uint8_t* ordinal;
};

// Like men are recognised by sharing one count row; they come next to each other.
void Enum_men(uint32_t* offsets, const King_pair_table& pairs, int men, const Man_rows* rows,
              uint32_t* total) {
  // Pairs are walked ks-outer, ko-inner, the order Make_king_pairs numbered them in, so each block
  // starts where the previous one ended.
  uint32_t running = 0;
  for (int ks = 0; ks < TB_SQUARES; ++ks)
    for (int ko = 0; ko < TB_SQUARES; ++ko) {
      int pair = pairs[ks][ko];
      if (pair == NO_KING_PAIR) continue;
      offsets[pair] = running;
      uint32_t entries = 1;
      for (int i = 0; i < men;) {
        int like = 1;
        while (i + like < men && rows[i + like].count == rows[i].count) ++like;
        // n is the kind's kept squares against ko, less one when the own king stands on one of
        // them. A queen against ko 0 keeps 60 squares, and ks, never adjacent to ko, is one of
        // them, so n is 59 and a queen pair gives Choose(59, 2) = 1711 entries.
        uint32_t n = rows[i].count[ko] - (rows[i].ordinal[ko * TB_SQUARES + ks] != NOT_KEPT ? 1u : 0u);
        entries *= Choose(n, like);
        i += like;
      }
      running += entries;
    }
  *total = running;
}

// Like every tablebase block: a failed allocation ends the process with its message.
void* Enum_block(size_t bytes) {
  tb_enum_bytes += static_cast<uint32_t>(bytes);
  void* block = Tb_alloc(bytes);
  std::memset(block, 0, bytes);
  return block;
}

uint32_t* New_offsets(int pairs) {
  return static_cast<uint32_t*>(Enum_block(static_cast<size_t>(pairs) * sizeof(uint32_t)));
}

Man_rows Rows(int kind) { return {enum_count[kind], enum_ordinal[kind]}; }

}  // namespace

void Tb_enum_squares(int kind, uint8_t* ordinal, uint8_t* count) {
  bool pawn = kind == ENUM_p || kind == ENUM_P;
  int first = pawn ? 8 : 0;
  int last = pawn ? 55 : 63;
  for (int ko = 0; ko < TB_SQUARES; ++ko) {
    uint8_t* row = ordinal + ko * TB_SQUARES;
    for (int s = 0; s < TB_SQUARES; ++s) row[s] = NOT_KEPT;
    int next = 0;
    for (int s = first; s <= last; ++s) {
      // A knight against ko 0 skips squares 0, 10 and 17, so square 1 gets ordinal 0 and count[0]
      // is 61.
      if (s == ko || Touches(kind, s, ko)) continue;
      row[s] = static_cast<uint8_t>(next++);
    }
    count[ko] = static_cast<uint8_t>(next);
  }
}

void Tb_enum_one(uint32_t* offsets, const King_pair_table& pairs, const uint8_t* count,
                 const uint8_t* ordinal, uint32_t* total) {
  const Man_rows rows[1] = {{count, ordinal}};
  Enum_men(offsets, pairs, 1, rows, total);
}

void Tb_enum_two(uint32_t* offsets, const King_pair_table& pairs, const uint8_t* count1,
                 const uint8_t* ordinal1, const uint8_t* count2, const uint8_t* ordinal2, uint32_t* total) {
  const Man_rows rows[2] = {{count1, ordinal1}, {count2, ordinal2}};
  Enum_men(offsets, pairs, 2, rows, total);
}

void Tb_enum_three(uint32_t* offsets, const King_pair_table& pairs, const uint8_t* count1,
                   const uint8_t* ordinal1, const uint8_t* count2, const uint8_t* ordinal2,
                   const uint8_t* count3, const uint8_t* ordinal3, uint32_t* total) {
  const Man_rows rows[3] = {{count1, ordinal1}, {count2, ordinal2}, {count3, ordinal3}};
  Enum_men(offsets, pairs, 3, rows, total);
}

void Tb_init_enumerations() {
  if (tb_enum_built) return;
  tb_enum_built = 1;
  for (int kind = 0; kind < ENUM_KINDS; ++kind) {
    enum_ordinal[kind] = static_cast<uint8_t*>(Enum_block(TB_SQUARES * TB_SQUARES));
    Tb_enum_squares(kind, enum_ordinal[kind], enum_count[kind]);
  }
  for (int k1 = 0; k1 < ENUM_KINDS; ++k1) {
    const Man_rows one[1] = {Rows(k1)};
    enum_offsets1[k1] = New_offsets(PAWN_KING_PAIRS);
    Enum_men(enum_offsets1[k1], king_pair_pawn, 1, one, &enum_total1[k1]);
    if (k1 >= ENUM_N) {
      enum_offsets1_pawnless[k1] = New_offsets(PAWNLESS_KING_PAIRS);
      Enum_men(enum_offsets1_pawnless[k1], king_pair_pawnless, 1, one, &enum_total1_pawnless[k1]);
    }
    // k2 never exceeds k1, so each combination is built once, strongest kind first. ENUM_p pairs
    // only with itself, and ENUM_P goes with any kind from P up; k1 = ENUM_N builds NP and NN.
    for (int k2 = (k1 == ENUM_p ? ENUM_p : ENUM_P); k2 <= k1; ++k2) {
      const Man_rows two[2] = {Rows(k1), Rows(k2)};
      enum_offsets2[k1][k2] = New_offsets(PAWN_KING_PAIRS);
      Enum_men(enum_offsets2[k1][k2], king_pair_pawn, 2, two, &enum_total2[k1][k2]);
      if (k2 >= ENUM_N) {
        enum_offsets2_pawnless[k1][k2] = New_offsets(PAWNLESS_KING_PAIRS);
        Enum_men(enum_offsets2_pawnless[k1][k2], king_pair_pawnless, 2, two, &enum_total2_pawnless[k1][k2]);
      }
      for (int k3 = (k1 == ENUM_p ? ENUM_p : ENUM_P); k3 <= k2; ++k3) {
        const Man_rows three[3] = {Rows(k1), Rows(k2), Rows(k3)};
        // Three pieces get only the pawnless numbering and any set with a pawn only the pawn one.
        // The other slot stays null, which Kk_men turns into TB_NO_INDEX.
        if (k3 >= ENUM_N) {
          enum_offsets3_pawnless[k1][k2][k3] = New_offsets(PAWNLESS_KING_PAIRS);
          Enum_men(enum_offsets3_pawnless[k1][k2][k3], king_pair_pawnless, 3, three,
                   &enum_total3_pawnless[k1][k2][k3]);
        } else {
          enum_offsets3[k1][k2][k3] = New_offsets(PAWN_KING_PAIRS);
          Enum_men(enum_offsets3[k1][k2][k3], king_pair_pawn, 3, three, &enum_total3[k1][k2][k3]);
        }
      }
    }
  }
}
