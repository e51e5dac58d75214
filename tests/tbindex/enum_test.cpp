/*
 * Checks the enumeration and symmetry tables behind the tablebase index. It covers king-pair
 * numbering with and without pawns, the reflection and quadrant tables, and which squares each
 * kind of man keeps for a given square ko. It also checks the totals and per-pair offsets of one-,
 * two- and three-man enumerations, their memory, and the process exit when building them runs out
 * of memory. The fixture builds the tables once per suite; the king-pair and symmetry tests read
 * only fixed tables.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tablebases/index/tb_enum.h"
#include "tablebases/index/tb_index.h"

namespace {

int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

int Kind_of(char letter) { return static_cast<int>(std::string(ENUM_LETTERS).find(letter)); }

class Enumeration : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Tb_init_enumerations(); }
};

// Counts the squares ko that are numbered as partners of a king on ks.
int Partners(const King_pair_table& pairs, int ks) {
  int n = 0;
  for (int ko = 0; ko < TB_SQUARES; ++ko) n += pairs[ks][ko] != NO_KING_PAIR;
  return n;
}

TEST(KingPairs, CountsAndTellingValues) {
  int pawn = 0, pawnless = 0;
  for (int ks = 0; ks < TB_SQUARES; ++ks) {
    pawn += Partners(king_pair_pawn, ks);
    pawnless += Partners(king_pair_pawnless, ks);
  }
  EXPECT_EQ(pawn, PAWN_KING_PAIRS);
  EXPECT_EQ(pawnless, PAWNLESS_KING_PAIRS);

  struct Case {
    const King_pair_table* pairs;
    const char *ks, *ko;
    int number;
  };
  // With pawns, a1 takes pairs 0 to 59 and b1 starts at 60. A king next to or on the same square
  // as the other has no pair.
  const Case cases[] = {
      {&king_pair_pawn, "a1", "c1", 0},
      {&king_pair_pawn, "a1", "d1", 1},
      {&king_pair_pawn, "a1", "h8", 59},
      {&king_pair_pawn, "b1", "d1", 60},
      {&king_pair_pawn, "d8", "h8", 1805},
      {&king_pair_pawn, "a1", "b2", NO_KING_PAIR},
      {&king_pair_pawn, "a1", "a1", NO_KING_PAIR},
      {&king_pair_pawnless, "a1", "c1", 0},
      {&king_pair_pawnless, "a1", "d1", 1},
      {&king_pair_pawnless, "a1", "h6", 29},
      {&king_pair_pawnless, "a1", "g7", 30},
      {&king_pair_pawnless, "d4", "h8", 461},
      {&king_pair_pawnless, "a1", "a3", NO_KING_PAIR},
      {&king_pair_pawnless, "a1", "b2", NO_KING_PAIR},
  };
  for (const Case& c : cases)
    EXPECT_EQ((*c.pairs)[Sq(c.ks)][Sq(c.ko)], c.number)
        << (c.pairs == &king_pair_pawn ? "pawn " : "pawnless ") << c.ks << " " << c.ko;
  EXPECT_NE(king_pair_pawnless[Sq("b1")][Sq("a3")], NO_KING_PAIR);
  // The last pawn pair (1805) has its first king on d8, and a first king on e1 has no pair at all.
  for (int ko = 0; ko < TB_SQUARES; ++ko) EXPECT_EQ(king_pair_pawn[Sq("e1")][ko], NO_KING_PAIR);

  struct Partner_case {
    const King_pair_table* pairs;
    const char* ks;
    int partners;
  };
  // With pawns, a1 has 64 - 1 - 3 = 60 partners, b1 and a2 have 64 - 1 - 5 = 58, and b2 has 64 - 1
  // - 8 = 55.
  const Partner_case partners[] = {
      {&king_pair_pawn, "a1", 60},     {&king_pair_pawn, "b1", 58},     {&king_pair_pawn, "a2", 58},
      {&king_pair_pawn, "b2", 55},     {&king_pair_pawnless, "a1", 33}, {&king_pair_pawnless, "b2", 30},
      {&king_pair_pawnless, "c3", 30}, {&king_pair_pawnless, "d4", 30}, {&king_pair_pawnless, "b1", 58},
      {&king_pair_pawnless, "c1", 58}, {&king_pair_pawnless, "d1", 58}, {&king_pair_pawnless, "c2", 55},
      {&king_pair_pawnless, "d2", 55}, {&king_pair_pawnless, "d3", 55},
  };
  for (const Partner_case& p : partners)
    EXPECT_EQ(Partners(*p.pairs, Sq(p.ks)), p.partners)
        << (p.pairs == &king_pair_pawn ? "pawn " : "pawnless ") << p.ks;
}

TEST(SymmetryTables, FollowTheirRules) {
  // The reflection swaps file and rank: b1 (1) goes to a2 (8), and applying it twice gives back
  // the square.
  EXPECT_EQ(diagonal_reflect[Sq("b1")], static_cast<uint32_t>(Sq("a2")));
  EXPECT_EQ(diagonal_reflect[Sq("h1")], static_cast<uint32_t>(Sq("a8")));
  EXPECT_EQ(pawn_file_mirror[Sq("e2")], 7u);
  EXPECT_EQ(pawn_file_mirror[Sq("d7")], 0u);
  // XOR with the mask brings a square into a1-d4: g6 (46) ^ 63 = 17, b3, and c6 (42) ^ 56 = 18,
  // c3. The loop checks that every result has file and rank below 4.
  EXPECT_EQ(quadrant_mask[Sq("g6")], 63u);
  EXPECT_EQ(quadrant_mask[Sq("c6")], 56u);
  EXPECT_EQ(invert_mask[1], 56u);
  int triangle = 0;
  for (int s = 0; s < TB_SQUARES; ++s) {
    triangle += in_triangle[s];
    EXPECT_LT(static_cast<int>(quadrant_mask[s] ^ s) & 7, 4);
    EXPECT_LT(static_cast<int>(quadrant_mask[s] ^ s) >> 3, 4);
    EXPECT_EQ(diagonal_reflect[diagonal_reflect[s]], static_cast<uint32_t>(s));
  }
  // The triangle a1-d1-d4 holds exactly the ten squares listed.
  EXPECT_EQ(triangle, 10);
  for (const char* s : {"a1", "b1", "c1", "d1", "b2", "c2", "d2", "c3", "d3", "d4"})
    EXPECT_TRUE(in_triangle[Sq(s)]);
}

TEST_F(Enumeration, KeptSquares) {
  auto count = [](char kind, const char* ko) { return static_cast<int>(enum_count[Kind_of(kind)][Sq(ko)]); };
  auto ord = [](char kind, const char* ko, const char* s) {
    return static_cast<int>(enum_ordinal[Kind_of(kind)][Sq(ko) * TB_SQUARES + Sq(s)]);
  };
  for (int ko = 0; ko < TB_SQUARES; ++ko) {
    int r = Sq_rank(ko);
    // 48 pawn squares minus ko itself when ko lies on ranks 2 to 7.
    EXPECT_EQ(enum_count[ENUM_p][ko], (r == 0 || r == 7) ? 48 : 47);
  }
  struct Range {
    char kind;
    int lo, hi;
  };
  for (const Range& r :
       {Range{'P', 45, 48}, Range{'N', 55, 61}, Range{'B', 59, 62}, Range{'R', 59, 61}, Range{'Q', 55, 60}}) {
    int lo = 99, hi = 0;
    for (int ko = 0; ko < TB_SQUARES; ++ko) {
      lo = std::min(lo, static_cast<int>(enum_count[Kind_of(r.kind)][ko]));
      hi = std::max(hi, static_cast<int>(enum_count[Kind_of(r.kind)][ko]));
    }
    EXPECT_EQ(lo, r.lo) << r.kind;
    EXPECT_EQ(hi, r.hi) << r.kind;
  }
  EXPECT_EQ(count('P', "a1"), 48);
  EXPECT_EQ(count('P', "a8"), 47);
  // With ko on e5 the three squares dropped are e5, d4 and f4, so 48 - 3 = 45.
  EXPECT_EQ(count('P', "d4"), 45);
  EXPECT_EQ(count('P', "e5"), 45);
  EXPECT_EQ(count('N', "a1"), 61);
  EXPECT_EQ(count('N', "h8"), 61);
  // Kept squares are numbered in square order from a2: a2 is 0, h2 is 7 and a3 is 8.
  EXPECT_EQ(ord('P', "e5", "a2"), 0);
  EXPECT_EQ(ord('P', "e5", "b2"), 1);
  EXPECT_EQ(ord('P', "e5", "h2"), 7);
  EXPECT_EQ(ord('P', "e5", "a3"), 8);
  EXPECT_EQ(ord('P', "e5", "d4"), NOT_KEPT);
  EXPECT_EQ(ord('P', "e5", "f4"), NOT_KEPT);
  EXPECT_EQ(ord('P', "e5", "e5"), NOT_KEPT);
  // With ko on a1 a knight loses a1, c2 and b3, leaving 61; b2 stays.
  for (const char* s : {"a1", "c2", "b3"}) EXPECT_EQ(ord('N', "a1", s), NOT_KEPT) << s;
  EXPECT_NE(ord('N', "a1", "b2"), NOT_KEPT);
  for (int ko = 0; ko < TB_SQUARES; ++ko)
    for (int f = 0; f < 8; ++f) {
      // Rank 1 is never kept for black pawns, and rank 8 never for white pawns.
      EXPECT_EQ(enum_ordinal[ENUM_p][ko * TB_SQUARES + f], NOT_KEPT);
      EXPECT_EQ(enum_ordinal[ENUM_P][ko * TB_SQUARES + 56 + f], NOT_KEPT);
    }
}

TEST_F(Enumeration, TotalsOfOneMan) {
  // Values are listed in ENUM_LETTERS order. The first two kinds have no pawnless total, and only
  // kinds from ENUM_N on have pawnless offsets.
  const uint32_t pawn[6] = {84012, 81664, 102748, 106500, 105684, 100212};
  const uint32_t pawnless[6] = {0, 0, 26282, 27243, 27036, 25635};
  for (int k = 0; k < ENUM_KINDS; ++k) {
    EXPECT_EQ(enum_total1[k], pawn[k]) << ENUM_LETTERS[k];
    EXPECT_EQ(enum_total1_pawnless[k], pawnless[k]) << ENUM_LETTERS[k];
    EXPECT_EQ(enum_offsets1_pawnless[k] != nullptr, k >= ENUM_N);
  }
  EXPECT_EQ(enum_offsets1[ENUM_P][0], 0u);
}

struct Total_case {
  const char* kinds;
  bool pawnless;
  uint32_t total;
};

// Two letters read the two-man totals and three letters the three-man totals; letters fill k in
// the order given.
uint32_t Total_of(const Total_case& c) {
  int k[3] = {0, 0, 0};
  int n = static_cast<int>(std::string(c.kinds).size());
  for (int i = 0; i < n; ++i) k[i] = Kind_of(c.kinds[i]);
  if (n == 2) return c.pawnless ? enum_total2_pawnless[k[0]][k[1]] : enum_total2[k[0]][k[1]];
  return c.pawnless ? enum_total3_pawnless[k[0]][k[1]][k[2]] : enum_total3[k[0]][k[1]][k[2]];
}

TEST_F(Enumeration, TotalsOfTwoAndThreeMen) {
  const Total_case cases[] = {
      {"pp", false, 1912372},    {"PP", false, 1806671},    {"NP", false, 4648581},
      {"BP", false, 4817128},    {"RP", false, 4779624},    {"QP", false, 4533584},
      {"NN", false, 2874826},    {"BN", false, 6062284},    {"BB", false, 3087990},
      {"RN", false, 6014436},    {"RB", false, 6233400},    {"RR", false, 3039726},
      {"QN", false, 5706344},    {"QB", false, 5912880},    {"QR", false, 5866128},
      {"QQ", false, 2732826},    {"NN", true, 735304},      {"BN", true, 1550621},
      {"BB", true, 789885},      {"RN", true, 1538479},     {"RB", true, 1594560},
      {"RR", true, 777639},      {"QN", true, 1459616},     {"QB", true, 1512507},
      {"QR", true, 1500642},     {"QQ", true, 699072},      {"ppp", false, 28388716},
      {"PPP", false, 26061704},  {"NPP", false, 102898651}, {"BNP", false, 274352986},
      {"RBP", false, 281991360}, {"NNN", true, 13486227},   {"RBN", true, 90787360},
      {"QQQ", true, 12489057},
  };
  for (const Total_case& c : cases)
    EXPECT_EQ(Total_of(c), c.total) << c.kinds << (c.pawnless ? " pawnless" : "");
}

TEST_F(Enumeration, OffsetsRiseToTheirTotal) {
  for (int k1 = 0; k1 < ENUM_KINDS; ++k1)
    for (int k2 = 0; k2 <= k1; ++k2) {
      for (int pawnless = 0; pawnless < 2; ++pawnless) {
        const uint32_t* offsets = pawnless ? enum_offsets2_pawnless[k1][k2] : enum_offsets2[k1][k2];
        if (offsets == nullptr) continue;
        int pairs = pawnless ? PAWNLESS_KING_PAIRS : PAWN_KING_PAIRS;
        uint32_t total = pawnless ? enum_total2_pawnless[k1][k2] : enum_total2[k1][k2];
        EXPECT_EQ(offsets[0], 0u);
        // Offsets per king pair start at 0, never fall, and the last one stays below the total.
        for (int p = 1; p < pairs; ++p) ASSERT_LE(offsets[p - 1], offsets[p]);
        EXPECT_LT(offsets[pairs - 1], total);
      }
    }
}

TEST_F(Enumeration, BuiltCombinationsAndBytes) {
  int pawn2 = 0, pawnless2 = 0, pawn3 = 0, pawnless3 = 0;
  for (int a = 0; a < ENUM_KINDS; ++a)
    for (int b = 0; b < ENUM_KINDS; ++b) {
      pawn2 += enum_offsets2[a][b] != nullptr;
      pawnless2 += enum_offsets2_pawnless[a][b] != nullptr;
      for (int c = 0; c < ENUM_KINDS; ++c) {
        pawn3 += enum_offsets3[a][b][c] != nullptr;
        pawnless3 += enum_offsets3_pawnless[a][b][c] != nullptr;
      }
    }
  EXPECT_EQ(pawn2, 16);
  EXPECT_EQ(pawnless2, 10);
  EXPECT_EQ(pawn3, 16);
  EXPECT_EQ(pawnless3, 20);
  EXPECT_EQ(tb_enum_bytes, 361920u);
  // A second build call must not change the byte count.
  Tb_init_enumerations();
  EXPECT_EQ(tb_enum_bytes, 361920u);
}

// Like every tablebase block, the tables come from Tb_alloc: without memory the
// build ends the process with its one line and exit code 1, not an abort.
void Build_without_memory() {
  // Death tests match stderr, so stdout is made unbuffered and sent there in case the message is
  // printed on stdout.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  long pages = 0;
  // The first field of statm is the program's size in pages; the limit becomes that size plus 16
  // MiB.
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (16u << 20);
  const rlimit limit = {room, room};
  // Exit code 2 when the limit cannot be set, which the expected code 1 rejects.
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(2);
  // The blocks are chained so that no allocation can be optimised away.
  void* chain = nullptr;
  // Memory is exhausted in falling block sizes, 1 MiB, then 4096 and 64 bytes, so that even small
  // requests fail afterward.
  for (size_t size : {size_t{1} << 20, size_t{4096}, size_t{64}}) {
    while (void* block = std::malloc(size)) {
      *static_cast<void**>(block) = chain;
      chain = block;
    }
  }
  // Printing the chain head makes the blocks observable.
  std::printf("%p\n", chain);
  // Clearing the flag makes the next call build the tables again inside this child process.
  tb_enum_built = 0;
  Tb_init_enumerations();
  // Reached only if the build returns, and exit 0 then fails the expected code 1.
  std::exit(0);
}

TEST(EnumerationDeathTest, FailedAllocationEndsWithItsMessage) {
#ifdef BELVANE_SANITIZE_BUILD
  GTEST_SKIP() << "the sanitizers' allocator cannot run under an address-space limit";
#endif
  // The asterisks are escaped because the expected message is matched as a regular expression.
  EXPECT_EXIT(Build_without_memory(), ::testing::ExitedWithCode(1),
              "\\*\\*\\* Cannot allocate 4096 bytes of memory");
}

}  // namespace
