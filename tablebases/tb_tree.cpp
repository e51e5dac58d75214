/*
 * Maps a position's material to a table id through a tree of ten levels, one per counter in the
 * order White P N B R Q, then Black's. Each node allows counts from 0 to its max, and each child's
 * max is what is left after its parent's count, so the counts along a path add up to at most
 * three. Tb_build_tree builds the tree once, and Tb_register_in_tree writes +id at the counts
 * parsed from a table name and -id at the colour-swapped counts. Tb_lookup_counts reads a leaf
 * back, where 0 means no table, and Tb_clear_tree zeroes the leaves but keeps the nodes.
 */
#include "tablebases/tb_tree.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int TREE_LEVELS = 10;
constexpr int TREE_ROOT_MAX = 3;  // at most three men besides the kings

// A node allows counts 0..max at its level; the slots of the tenth level hold table ids.
struct Tb_tree_node {
  int32_t max;
  Tb_tree_node** children;  // levels one to nine
  int32_t* leaves;          // level ten
};

Tb_tree_node tb_tree_root;
bool tb_tree_built = false;

// Each child gets the budget left after its own count, so a node of max 2 has children of max 2, 1
// and 0. At levels_below 0 the node holds max + 1 leaf slots set to 0.
Tb_tree_node* Tb_build_tree_node(int max, int levels_below) {
  Tb_tree_node* node = static_cast<Tb_tree_node*>(Tb_alloc(sizeof(Tb_tree_node)));
  node->max = max;
  node->children = nullptr;
  node->leaves = nullptr;
  if (levels_below > 0) {
    node->children = static_cast<Tb_tree_node**>(Tb_alloc(sizeof(Tb_tree_node*) * (max + 1)));
    for (int c = 0; c <= max; ++c) node->children[c] = Tb_build_tree_node(max - c, levels_below - 1);
  } else {
    node->leaves = static_cast<int32_t*>(Tb_alloc(sizeof(int32_t) * (max + 1)));
    for (int c = 0; c <= max; ++c) node->leaves[c] = 0;
  }
  return node;
}

// The leaf slot of a count vector, or null when a count lies beyond the tree.
int32_t* Leaf_slot(const int counts[10]) {
  if (!tb_tree_built) return nullptr;
  const Tb_tree_node* node = &tb_tree_root;
  // Levels 0 to 8 descend. A count past the remaining budget, such as two queens beside two rooks,
  // returns null instead of indexing past a child array.
  for (int level = 0; level < TREE_LEVELS - 1; ++level) {
    if (counts[level] < 0 || counts[level] > node->max) return nullptr;
    node = node->children[counts[level]];
  }
  int last = counts[TREE_LEVELS - 1];
  if (last < 0 || last > node->max) return nullptr;
  return &node->leaves[last];
}

void Clear_leaves(Tb_tree_node* node) {
  for (int c = 0; c <= node->max; ++c) {
    // Inner nodes recurse into every child; only the tenth level has leaves to zero.
    if (node->children != nullptr) Clear_leaves(node->children[c]);
    else node->leaves[c] = 0;
  }
}

}  // namespace

void Tb_clear_tree() {
  if (tb_tree_built) Clear_leaves(&tb_tree_root);
}

void* Tb_alloc(size_t bytes) {
  // A request for 0 bytes asks for 1, so a null return can only mean failure.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) {
    std::printf("*** Cannot allocate %d bytes of memory\n", static_cast<int>(bytes));
    std::exit(1);
  }
  return block;
}

void Tb_build_tree() {
  // The tree is built once per process; later calls keep both the nodes and the leaves.
  if (tb_tree_built) return;
  tb_tree_root.max = TREE_ROOT_MAX;
  tb_tree_root.leaves = nullptr;
  tb_tree_root.children = static_cast<Tb_tree_node**>(Tb_alloc(sizeof(Tb_tree_node*) * (TREE_ROOT_MAX + 1)));
  for (int c = 0; c <= TREE_ROOT_MAX; ++c)
    tb_tree_root.children[c] = Tb_build_tree_node(TREE_ROOT_MAX - c, TREE_LEVELS - 2);
  tb_tree_built = true;
}

bool Tb_set_tree_leaf(int value, const int counts[10]) {
  int32_t* slot = Leaf_slot(counts);
  if (slot == nullptr) return false;
  *slot = value;
  return true;
}

int Tb_lookup_counts(const int counts[10]) {
  const int32_t* slot = Leaf_slot(counts);
  return slot == nullptr ? 0 : *slot;
}

int Tb_parse_side(int counts[5], const char* text) {
  for (int i = 0; i < 5; ++i) counts[i] = 0;
  int i = 0;
  for (; text[i] != '\0' && text[i] != 'k'; ++i) {
    switch (text[i]) {
      case 'n': ++counts[1]; break;
      case 'b': ++counts[2]; break;
      case 'r': ++counts[3]; break;
      case 'q': ++counts[4]; break;
      default: ++counts[0]; break;  // 'p' and any other letter
    }
  }
  return i;
}

void Tb_parse_name(int counts[10], const char* name) {
  // An empty name gives all-zero counts.
  if (name[0] == '\0') {
    for (int i = 0; i < 10; ++i) counts[i] = 0;
    return;
  }
  // The leading king is skipped. Side A runs up to the next 'k', and side B follows it: kqkr gives
  // counts[4] = 1 (White queen) and counts[8] = 1 (Black rook).
  const char* side_a = name + 1;
  int next_k = Tb_parse_side(counts, side_a);
  // Without a second 'k', side B is parsed from the end of the text and gets all zeros.
  if (side_a[next_k] == 'k') Tb_parse_side(counts + 5, side_a + next_k + 1);
  else Tb_parse_side(counts + 5, side_a + next_k);
}

bool Tb_register_in_tree(const Tb_descriptor& descriptor) {
  int counts[10];
  Tb_parse_name(counts, descriptor.name);
  // A name whose counts exceed the tree fails before the swapped leaf is written.
  if (!Tb_set_tree_leaf(descriptor.id, counts)) return false;
  int swapped[10];
  // Swapping the halves gives side A's men to Black, so kqkr is entered as +id for White queen
  // against Black rook and as -id for White rook against Black queen. When both sides are equal,
  // as in kqkq, both writes hit one leaf and -id remains.
  for (int i = 0; i < 5; ++i) {
    swapped[i] = counts[i + 5];
    swapped[i + 5] = counts[i];
  }
  return Tb_set_tree_leaf(-descriptor.id, swapped);
}
