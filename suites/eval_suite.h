// The evaluation symmetry test: every position of a file is scored with White to
// move and again reflected top to bottom with the colours exchanged and Black to
// move; the two scores must be equal.
#pragma once

// What Eval_symmetry_test found for one line.
constexpr int EVAL_TEST_DIFFERENT = 0;
constexpr int EVAL_TEST_EQUAL = 1;
constexpr int EVAL_TEST_REFUSED = -1;  // the placement could not be set up; its reason is printed

// Flag values: the static evaluation ("evaltest") or the quiescence search ("qevaltest").
constexpr int EVAL_TEST_STATIC = 1;
constexpr int EVAL_TEST_QUIESCE = 0;

// One line: prints the position, both boards and both scores when they differ.
// Any flag other than EVAL_TEST_STATIC selects the quiescence search.
int Eval_symmetry_test(const char* line, int flag);
// Every line of the file that holds a position, then "Ok!" or "Fail!" with the count.
void Run_eval_test(const char* file_name, int flag);
