/*
 * Holds the fixed list of tables: for each id, its name, the expected byte length of each side's
 * file, and the index function for each side to move. Tb_fill_catalogue copies the rows into
 * tb_descriptors, where the cache reads the lengths to bound every read and to size a raw file's
 * last block. Tb_catalogue_size answers from the list itself. Ids come in blocks: 1 to 5 for kXk,
 * 6 to 20 for kXkY, 21 to 35 for kXYk, 36 to 110 for kXYkZ and 111 to 145 for kXYZk, since 5 kinds
 * give 15 unordered pairs and 35 unordered triples.
 */
#include "tablebases/tb_catalogue.h"

#include <cstring>

#include "tablebases/index/tb_index.h"

namespace {

// Side A fields pair with the _w index functions, which pass b_to_move false, and side B fields
// with the _b ones. In kXkY rows, side A's length depends on X alone and side B's on Y alone: kbkn
// and kbkb share 1661823 on side A, and knkn, kbkn, krkn and kqkn share 1603202 on side B.
struct Catalogue_row {
  const char* name;
  // Tb_read_value refuses any n at or above these lengths; the largest, 307483920, fits uint32_t
  // like the entry numbers it bounds.
  uint32_t size_a;  // expected length of the ".nbw" file
  uint32_t size_b;  // expected length of the ".nbb" file
  Tb_index_fn index_a;
  Tb_index_fn index_b;
};

// Table names list side A's men first, strongest first; ids follow the five families
// kXk, kXkY, kXYk, kXYkZ and kXYZk.
const Catalogue_row catalogue[TB_TABLE_COUNT + 1] = {
    {"kk", 0u, 0u, nullptr, nullptr},  // never used
    {"kpk", 81664u, 84012u, Index_kpk_w, Index_kpk_b},  // 1
    {"knk", 26282u, 28644u, Index_knk_w, Index_knk_b},  // 2
    {"kbk", 27243u, 28644u, Index_kbk_w, Index_kbk_b},  // 3
    {"krk", 27030u, 28644u, Index_krk_w, Index_krk_b},  // 4
    {"kqk", 25629u, 28644u, Index_kqk_w, Index_kqk_b},  // 5
    {"kpkp", 3863492u, 3863492u, Index_kpkp_w, Index_kpkp_b},  // 6
    {"knkp", 4931904u, 4981504u, Index_knkp_w, Index_knkp_b},  // 7
    {"knkn", 1603202u, 1603202u, Index_knkn_w, Index_knkn_b},  // 8
    {"kbkp", 5112000u, 4981504u, Index_kbkp_w, Index_kbkp_b},  // 9
    {"kbkn", 1661823u, 1603202u, Index_kbkn_w, Index_kbkn_b},  // 10
    {"kbkb", 1661823u, 1661823u, Index_kbkb_w, Index_kbkb_b},  // 11
    {"krkp", 5072736u, 4981504u, Index_krkp_w, Index_krkp_b},  // 12
    {"krkn", 1649196u, 1603202u, Index_krkn_w, Index_krkn_b},  // 13
    {"krkb", 1649196u, 1661823u, Index_krkb_w, Index_krkb_b},  // 14
    {"krkr", 1649196u, 1649196u, Index_krkr_w, Index_krkr_b},  // 15
    {"kqkp", 4810080u, 4981504u, Index_kqkp_w, Index_kqkp_b},  // 16
    {"kqkn", 1563735u, 1603202u, Index_kqkn_w, Index_kqkn_b},  // 17
    {"kqkb", 1563735u, 1661823u, Index_kqkb_w, Index_kqkb_b},  // 18
    {"kqkr", 1563735u, 1649196u, Index_kqkr_w, Index_kqkr_b},  // 19
    {"kqkq", 1563735u, 1563735u, Index_kqkq_w, Index_kqkq_b},  // 20
    {"kppk", 1806671u, 1912372u, Index_kppk_w, Index_kppk_b},  // 21
    {"knpk", 4648581u, 5124732u, Index_knpk_w, Index_knpk_b},  // 22
    {"knnk", 735304u, 873642u, Index_knnk_w, Index_knnk_b},  // 23
    {"kbpk", 4817128u, 5124732u, Index_kbpk_w, Index_kbpk_b},  // 24
    {"kbnk", 1550620u, 1747284u, Index_kbnk_w, Index_kbnk_b},  // 25
    {"kbbk", 789885u, 873642u, Index_kbbk_w, Index_kbbk_b},  // 26
    {"krpk", 4779530u, 5124732u, Index_krpk_w, Index_krpk_b},  // 27
    {"krnk", 1538479u, 1747284u, Index_krnk_w, Index_krnk_b},  // 28
    {"krbk", 1594560u, 1747284u, Index_krbk_w, Index_krbk_b},  // 29
    {"krrk", 777300u, 873642u, Index_krrk_w, Index_krrk_b},  // 30
    {"kqpk", 4533490u, 5124732u, Index_kqpk_w, Index_kqpk_b},  // 31
    {"kqnk", 1459616u, 1747284u, Index_kqnk_w, Index_kqnk_b},  // 32
    {"kqbk", 1512507u, 1747284u, Index_kqbk_w, Index_kqbk_b},  // 33
    {"kqrk", 1500276u, 1747284u, Index_kqrk_w, Index_kqrk_b},  // 34
    {"kqqk", 698739u, 873642u, Index_kqqk_w, Index_kqqk_b},  // 35
    {"kppkp", 84219361u, 89391280u, Index_kppkp_w, Index_kppkp_b},  // 36
    {"kppkn", 108400260u, 115899744u, Index_kppkn_w, Index_kppkn_b},  // 37
    {"kppkb", 108400260u, 120132000u, Index_kppkb_w, Index_kppkb_b},  // 38
    {"kppkr", 108400260u, 119209296u, Index_kppkr_w, Index_kppkr_b},  // 39
    {"kppkq", 108400260u, 113036880u, Index_kppkq_w, Index_kppkq_b},  // 40
    {"knpkp", 219921779u, 231758952u, Index_knpkp_w, Index_knpkp_b},  // 41
    {"knpkn", 278914860u, 295914240u, Index_knpkn_w, Index_knpkn_b},  // 42
    {"knpkb", 278914860u, 306720000u, Index_knpkb_w, Index_knpkb_b},  // 43
    {"knpkr", 278914860u, 304369920u, Index_knpkr_w, Index_knpkr_b},  // 44
    {"knpkq", 278914860u, 288610560u, Index_knpkq_w, Index_knpkq_b},  // 45
    {"knnkp", 137991648u, 149445120u, Index_knnkp_w, Index_knnkp_b},  // 46
    {"knnkn", 44118240u, 48096060u, Index_knnkn_w, Index_knnkn_b},  // 47
    {"knnkb", 44118240u, 49854690u, Index_knnkb_w, Index_knnkb_b},  // 48
    {"knnkr", 44118240u, 49475880u, Index_knnkr_w, Index_knnkr_b},  // 49
    {"knnkq", 44118240u, 46912050u, Index_knnkq_w, Index_knnkq_b},  // 50
    {"kbpkp", 227896016u, 231758952u, Index_kbpkp_w, Index_kbpkp_b},  // 51
    {"kbpkn", 289027680u, 295914240u, Index_kbpkn_w, Index_kbpkn_b},  // 52
    {"kbpkb", 289027680u, 306720000u, Index_kbpkb_w, Index_kbpkb_b},  // 53
    {"kbpkr", 289027680u, 304369920u, Index_kbpkr_w, Index_kbpkr_b},  // 54
    {"kbpkq", 289027680u, 288610560u, Index_kbpkq_w, Index_kbpkq_b},  // 55
    {"kbnkp", 290989584u, 298890240u, Index_kbnkp_w, Index_kbnkp_b},  // 56
    {"kbnkn", 93037200u, 96192120u, Index_kbnkn_w, Index_kbnkn_b},  // 57
    {"kbnkb", 93037200u, 99709380u, Index_kbnkb_w, Index_kbnkb_b},  // 58
    {"kbnkr", 93037200u, 98951760u, Index_kbnkr_w, Index_kbnkr_b},  // 59
    {"kbnkq", 93037200u, 93824100u, Index_kbnkq_w, Index_kbnkq_b},  // 60
    {"kbbkp", 148223520u, 149445120u, Index_kbbkp_w, Index_kbbkp_b},  // 61
    {"kbbkn", 47393100u, 48096060u, Index_kbbkn_w, Index_kbbkn_b},  // 62
    {"kbbkb", 47393100u, 49854690u, Index_kbbkb_w, Index_kbbkb_b},  // 63
    {"kbbkr", 47393100u, 49475880u, Index_kbbkr_w, Index_kbbkr_b},  // 64
    {"kbbkq", 47393100u, 46912050u, Index_kbbkq_w, Index_kbbkq_b},  // 65
    {"krpkp", 226121876u, 231758952u, Index_krpkp_w, Index_krpkp_b},  // 66
    {"krpkn", 286777440u, 295914240u, Index_krpkn_w, Index_krpkn_b},  // 67
    {"krpkb", 286777440u, 306720000u, Index_krpkb_w, Index_krpkb_b},  // 68
    {"krpkr", 286777440u, 304369920u, Index_krpkr_w, Index_krpkr_b},  // 69
    {"krpkq", 286777440u, 288610560u, Index_krpkq_w, Index_krpkq_b},  // 70
    {"krnkp", 288692928u, 298890240u, Index_krnkp_w, Index_krnkp_b},  // 71
    {"krnkn", 92308740u, 96192120u, Index_krnkn_w, Index_krnkn_b},  // 72
    {"krnkb", 92308740u, 99709380u, Index_krnkb_w, Index_krnkb_b},  // 73
    {"krnkr", 92308740u, 98951760u, Index_krnkr_w, Index_krnkr_b},  // 74
    {"krnkq", 92308740u, 93824100u, Index_krnkq_w, Index_krnkq_b},  // 75
    {"krbkp", 299203200u, 298890240u, Index_krbkp_w, Index_krbkp_b},  // 76
    {"krbkn", 95673600u, 96192120u, Index_krbkn_w, Index_krbkn_b},  // 77
    {"krbkb", 95673600u, 99709380u, Index_krbkb_w, Index_krbkb_b},  // 78
    {"krbkr", 95673600u, 98951760u, Index_krbkr_w, Index_krbkr_b},  // 79
    {"krbkq", 95673600u, 93824100u, Index_krbkq_w, Index_krbkq_b},  // 80
    {"krrkp", 145901232u, 149445120u, Index_krrkp_w, Index_krrkp_b},  // 81
    {"krrkn", 46658340u, 48096060u, Index_krrkn_w, Index_krrkn_b},  // 82
    {"krrkb", 46658340u, 49854690u, Index_krrkb_w, Index_krrkb_b},  // 83
    {"krrkr", 46658340u, 49475880u, Index_krrkr_w, Index_krrkr_b},  // 84
    {"krrkq", 46658340u, 46912050u, Index_krrkq_w, Index_krrkq_b},  // 85
    {"kqpkp", 214481388u, 231758952u, Index_kqpkp_w, Index_kqpkp_b},  // 86
    {"kqpkn", 272015040u, 295914240u, Index_kqpkn_w, Index_kqpkn_b},  // 87
    {"kqpkb", 272015040u, 306720000u, Index_kqpkb_w, Index_kqpkb_b},  // 88
    {"kqpkr", 272015040u, 304369920u, Index_kqpkr_w, Index_kqpkr_b},  // 89
    {"kqpkq", 272015040u, 288610560u, Index_kqpkq_w, Index_kqpkq_b},  // 90
    {"kqnkp", 273904512u, 298890240u, Index_kqnkp_w, Index_kqnkp_b},  // 91
    {"kqnkn", 87576960u, 96192120u, Index_kqnkn_w, Index_kqnkn_b},  // 92
    {"kqnkb", 87576960u, 99709380u, Index_kqnkb_w, Index_kqnkb_b},  // 93
    {"kqnkr", 87576960u, 98951760u, Index_kqnkr_w, Index_kqnkr_b},  // 94
    {"kqnkq", 87576960u, 93824100u, Index_kqnkq_w, Index_kqnkq_b},  // 95
    {"kqbkp", 283818240u, 298890240u, Index_kqbkp_w, Index_kqbkp_b},  // 96
    {"kqbkn", 90750420u, 96192120u, Index_kqbkn_w, Index_kqbkn_b},  // 97
    {"kqbkb", 90750420u, 99709380u, Index_kqbkb_w, Index_kqbkb_b},  // 98
    {"kqbkr", 90750420u, 98951760u, Index_kqbkr_w, Index_kqbkr_b},  // 99
    {"kqbkq", 90750420u, 93824100u, Index_kqbkq_w, Index_kqbkq_b},  // 100
    {"kqrkp", 281568240u, 298890240u, Index_kqrkp_w, Index_kqrkp_b},  // 101
    {"kqrkn", 90038460u, 96192120u, Index_kqrkn_w, Index_kqrkn_b},  // 102
    {"kqrkb", 90038460u, 99709380u, Index_kqrkb_w, Index_kqrkb_b},  // 103
    {"kqrkr", 90038460u, 98951760u, Index_kqrkr_w, Index_kqrkr_b},  // 104
    {"kqrkq", 90038460u, 93824100u, Index_kqrkq_w, Index_kqrkq_b},  // 105
    {"kqqkp", 131170128u, 149445120u, Index_kqqkp_w, Index_kqqkp_b},  // 106
    {"kqqkn", 41944320u, 48096060u, Index_kqqkn_w, Index_kqqkn_b},  // 107
    {"kqqkb", 41944320u, 49854690u, Index_kqqkb_w, Index_kqqkb_b},  // 108
    {"kqqkr", 41944320u, 49475880u, Index_kqqkr_w, Index_kqqkr_b},  // 109
    {"kqqkq", 41944320u, 46912050u, Index_kqqkq_w, Index_kqqkq_b},  // 110
    {"kpppk", 26061704u, 28388716u, Index_kpppk_w, Index_kpppk_b},  // 111
    {"knppk", 102898651u, 114742320u, Index_knppk_w, Index_knppk_b},  // 112
    {"knnpk", 130135501u, 153741960u, Index_knnpk_w, Index_knnpk_b},  // 113
    {"knnnk", 13486227u, 17472840u, Index_knnnk_w, Index_knnnk_b},  // 114
    {"kbppk", 106602156u, 114742320u, Index_kbppk_w, Index_kbppk_b},  // 115
    {"kbnpk", 274352939u, 307483920u, Index_kbnpk_w, Index_kbnpk_b},  // 116
    {"kbnnk", 43406294u, 52418520u, Index_kbnnk_w, Index_kbnnk_b},  // 117
    {"kbbpk", 139715040u, 153741960u, Index_kbbpk_w, Index_kbbpk_b},  // 118
    {"kbbnk", 44983618u, 52418520u, Index_kbbnk_w, Index_kbbnk_b},  // 119
    {"kbbbk", 15010230u, 17472840u, Index_kbbbk_w, Index_kbbbk_b},  // 120
    {"krppk", 105758666u, 114742320u, Index_krppk_w, Index_krppk_b},  // 121
    {"krnpk", 272153675u, 307483920u, Index_krnpk_w, Index_krnpk_b},  // 122
    {"krnnk", 43056198u, 52418520u, Index_krnnk_w, Index_krnnk_b},  // 123
    {"krbpk", 281991360u, 307483920u, Index_krbpk_w, Index_krbpk_b},  // 124
    {"krbnk", 90787358u, 104837040u, Index_krbnk_w, Index_krbnk_b},  // 125
    {"krbbk", 46242089u, 52418520u, Index_krbbk_w, Index_krbbk_b},  // 126
    {"krrpk", 137491197u, 153741960u, Index_krrpk_w, Index_krrpk_b},  // 127
    {"krrnk", 44265261u, 52418520u, Index_krrnk_w, Index_krrnk_b},  // 128
    {"krrbk", 45873720u, 52418520u, Index_krrbk_w, Index_krrbk_b},  // 129
    {"krrrk", 14644690u, 17472840u, Index_krrrk_w, Index_krrrk_b},  // 130
    {"kqppk", 100347220u, 114742320u, Index_kqppk_w, Index_kqppk_b},  // 131
    {"kqnpk", 258294639u, 307483920u, Index_kqnpk_w, Index_kqnpk_b},  // 132
    {"kqnnk", 40873646u, 52418520u, Index_kqnnk_w, Index_kqnnk_b},  // 133
    {"kqbpk", 267576632u, 307483920u, Index_kqbpk_w, Index_kqbpk_b},  // 134
    {"kqbnk", 86166717u, 104837040u, Index_kqbnk_w, Index_kqbnk_b},  // 135
    {"kqbbk", 43879679u, 52418520u, Index_kqbbk_w, Index_kqbbk_b},  // 136
    {"kqrpk", 265421907u, 307483920u, Index_kqrpk_w, Index_kqrpk_b},  // 137
    {"kqrnk", 85470603u, 104837040u, Index_kqrnk_w, Index_kqrnk_b},  // 138
    {"kqrbk", 88557959u, 104837040u, Index_kqrbk_w, Index_kqrbk_b},  // 139
    {"kqrrk", 43157690u, 52418520u, Index_kqrrk_w, Index_kqrrk_b},  // 140
    {"kqqpk", 123688859u, 153741960u, Index_kqqpk_w, Index_kqqpk_b},  // 141
    {"kqqnk", 39840787u, 52418520u, Index_kqqnk_w, Index_kqqnk_b},  // 142
    {"kqqbk", 41270973u, 52418520u, Index_kqqbk_w, Index_kqqbk_b},  // 143
    {"kqqrk", 40916820u, 52418520u, Index_kqqrk_w, Index_kqqrk_b},  // 144
    {"kqqqk", 12479974u, 17472840u, Index_kqqqk_w, Index_kqqqk_b},  // 145
};

}  // namespace

// Id 0 is filled too, with null index functions and zero lengths.
void Tb_fill_catalogue() {
  for (int id = 0; id <= TB_TABLE_COUNT; ++id) {
    Tb_descriptor& d = tb_descriptors[id];
    d.id = id;
    // Slot 0 of index_fn and size refers to side A's file and slot 1 to side B's, the same side
    // numbers the cache uses for files and buckets.
    d.index_fn[0] = catalogue[id].index_a;
    d.index_fn[1] = catalogue[id].index_b;
    // Zeroing the whole field and copying at most sizeof d.name − 1 bytes keeps the name
    // terminated even when it is cut short.
    std::memset(d.name, 0, sizeof d.name);
    std::strncpy(d.name, catalogue[id].name, sizeof d.name - 1);
    // Pawnless side-B lengths follow the index formulas: every kXk has 28644 = 462 · 62; knnk,
    // kbbk, krrk and kqqk have 873642 = 462 · 1891; and the other two-piece kXYk have 1747284 =
    // 462 · 3782. These are the per-pair counts Kxk and Kxyk pass to Pawnless_pair_base.
    d.size[0] = catalogue[id].size_a;
    // With pawns, every kXkp side B is 4981504 = 61 · 81664, kpk's side A length, and every kXpk
    // side B is 5124732 = 61 · 84012, kpk's side B length, matching the 61-place scaling in Kxky
    // and Kxyk.
    d.size[1] = catalogue[id].size_b;
  }
}

uint32_t Tb_catalogue_size(int id, int side) {
  // Id 0 and any out-of-range id or side give 0.
  if (id < 1 || id > TB_TABLE_COUNT || side < 0 || side > 1) return 0;
  // It reads the constant rows, not tb_descriptors.
  return side == 0 ? catalogue[id].size_a : catalogue[id].size_b;
}
