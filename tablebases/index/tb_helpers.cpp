/*
 * Turns a king pair and up to three men into an entry number. Offsets_of picks the offset table
 * Tb_init_enumerations built, and Kk_men adds the placement's rank within that block, counted with
 * the factors Enum_men multiplied.
 */
#include "tablebases/index/tb_helpers.h"

namespace {

constexpr uint32_t Choose(uint32_t n, int k) {
  return k == 1 ? n : k == 2 ? n * (n - 1) / 2 : n * (n - 1) * (n - 2) / 6;
}

const uint32_t* Offsets_of(const Kk_combination& c) {
  bool pawnless = c.pairs == KK_PAWNLESS_PAIRS;
  const int* k = c.kinds;
  switch (c.men) {
    case 1:
      return pawnless ? enum_offsets1_pawnless[k[0]] : enum_offsets1[k[0]];
    case 2:
      return pawnless ? enum_offsets2_pawnless[k[0]][k[1]] : enum_offsets2[k[0]][k[1]];
    default:
      return pawnless ? enum_offsets3_pawnless[k[0]][k[1]][k[2]] : enum_offsets3[k[0]][k[1]][k[2]];
  }
}

struct Group {
  int kind;
  int size;
  uint32_t ord[3];
};

}  // namespace

uint32_t Kk_men(const Kk_combination& c, int ks, const int* squares, int ko) {
  if (c.men < 1 || c.men > 3) return TB_NO_INDEX;
  int flip = c.flip ? 56 : 0;
  if (ks < 0 || ks >= TB_SQUARES || ko < 0 || ko >= TB_SQUARES) return TB_NO_INDEX;
  ks ^= flip;
  ko ^= flip;
  int pair = (c.pairs == KK_PAWNLESS_PAIRS ? king_pair_pawnless : king_pair_pawn)[ks][ko];
  if (pair == NO_KING_PAIR) return TB_NO_INDEX;
  const uint32_t* offsets = Offsets_of(c);
  if (offsets == nullptr) return TB_NO_INDEX;

  // Like men are consecutive in name order; each run becomes one digit.
  Group groups[3];
  int group_count = 0;
  for (int i = 0; i < c.men; ++i) {
    int kind = c.kinds[i];
    if (kind < 0 || kind >= ENUM_KINDS) return TB_NO_INDEX;
    int s = squares[i];
    if (s < 0 || s >= TB_SQUARES) return TB_NO_INDEX;
    s ^= flip;
    const uint8_t* ordinal = enum_ordinal[kind] + ko * TB_SQUARES;
    if (s == ks || ordinal[s] == NOT_KEPT) return TB_NO_INDEX;
    // Closing the gap left by the own king keeps ord below Enum_free_count: with ks at ordinal 5,
    // a man at ordinal 7 becomes 6.
    uint32_t ord = ordinal[s] - (s > ks && ordinal[ks] != NOT_KEPT ? 1u : 0u);
    if (group_count == 0 || groups[group_count - 1].kind != kind)
      groups[group_count++] = {kind, 0, {0, 0, 0}};
    Group& g = groups[group_count - 1];
    // Insertion keeps the run sorted, so the order the men were passed in is lost.
    int at = g.size++;
    while (at > 0 && g.ord[at - 1] > ord) {
      g.ord[at] = g.ord[at - 1];
      --at;
    }
    // After sorting, a repeat can only sit next to its twin, so one comparison finds like men on
    // one square.
    if (at > 0 && g.ord[at - 1] == ord) return TB_NO_INDEX;
    g.ord[at] = ord;
  }
  // A like pair is the major digit even when a single man is named before it.
  if (group_count == 2 && groups[1].size > groups[0].size) {
    Group first = groups[0];
    groups[0] = groups[1];
    groups[1] = first;
  }
  uint32_t placement = 0;
  for (int g = 0; g < group_count; ++g) {
    const Group& group = groups[g];
    uint32_t digit = 0;
    // Combinatorial numbering of a sorted run: ords 3 and 7 give Choose(3, 1) + Choose(7, 2) = 24.
    for (int i = 0; i < group.size; ++i) digit += Choose(group.ord[i], i + 1);
    // Mixed radix: each group scales what came before by its own placement count, so the first
    // group is the major digit.
    placement = placement * Choose(Enum_free_count(group.kind, ks, ko), group.size) + digit;
  }
  return offsets[pair] + placement;
}
