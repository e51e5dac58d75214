#include "book/book_builder.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "book/move_text.h"
#include "platform/file_lock.h"
#include "platform/output.h"
#include "platform/regular_file.h"
#include "platform/replaced_file.h"
#include "position/geometry.h"
#include "position/globals.h"
#include "position/pieces.h"
#include "position/table.h"

void (*books_found_hook)() = nullptr;

namespace {

constexpr bool Is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// ---------------------------------------------------------------- stage 1

// The PGN file a character at a time, with the count of characters since the
// last line end: a line that has not ended within the limit (a huge or endless
// file with no line ends, such as one of zero bytes) reads as the file's end.
struct Pgn_input {
  FILE* file;
  long line_chars;
  bool overlong;

  int Next() {
    const int c = std::getc(file);
    if (c == '\n' || c == '\r') {
      line_chars = 0;
    } else if (c != EOF && ++line_chars > PGN_LINE_SCAN_LIMIT) {
      overlong = true;
      return EOF;
    }
    return c;
  }
};

// Reads one tag after its "[" up to "]", writing the result letter that its
// value names. The collection restarts at every double quote.
void Read_tag(Pgn_input& pgn, FILE* tmp) {
  char collected[BOOK_TAG_SIZE];
  int length = 0;
  bool overlong = false;  // longer than any result text can be
  int c;
  while ((c = pgn.Next()) != EOF && c != ']') {
    if (c == '"') {
      length = 0;
      overlong = false;
    } else if (length < BOOK_TAG_SIZE - 1) {
      collected[length++] = static_cast<char>(c);
    } else {
      overlong = true;
    }
    if (overlong) continue;
    collected[length] = '\0';
    if (std::strcmp(collected, "0-1") == 0) std::fputs("b ", tmp);
    if (std::strcmp(collected, "1-0") == 0) std::fputs("w ", tmp);
    if (std::strcmp(collected, "1/2-1/2") == 0) std::fputs("d ", tmp);
  }
}

// One game per line of belvane.tmp, headed by the result letters its tags name.
void Copy_pgn_to_tmp(Pgn_input& pgn, FILE* tmp) {
  bool moves_since_tag = false;
  int c;
  while ((c = pgn.Next()) != EOF) {
    if (c == '+' || c == 'x') continue;
    if (c == '\n' || c == '\r') {
      std::fputc(' ', tmp);
    } else if (c != '[') {
      std::fputc(c, tmp);
      moves_since_tag = true;
    } else {
      if (moves_since_tag) {
        std::fputc('\n', tmp);
        moves_since_tag = false;
      }
      Read_tag(pgn, tmp);
    }
  }
}

// ---------------------------------------------------------------- stage 2

// A word longer than the buffer keeps its true length and last character, so
// that it is judged as the one long word it is.
struct Book_word {
  char text[BOOK_WORD_SIZE];
  int length;
  int last;
};

int Read_book_word(FILE* tmp, Book_word& word) {
  int c;
  do {
    c = std::fgetc(tmp);
  } while (c != EOF && Is_blank(c));
  if (c == EOF) return 0;
  int stored = 0;
  word.length = 0;
  while (c != EOF && !Is_blank(c)) {
    if (stored < BOOK_WORD_SIZE - 1) word.text[stored++] = static_cast<char>(c);
    if (word.length < BOOK_WORD_SIZE) ++word.length;
    word.last = c;
    c = std::fgetc(tmp);
  }
  word.text[stored] = '\0';
  return 1;
}

bool Word_is(const Book_word& word, const char* text) {
  return word.length < BOOK_WORD_SIZE && std::strcmp(word.text, text) == 0;
}

bool Is_result_letter(const Book_word& word, char lower) {
  return word.length == 1 && (word.text[0] == lower || word.text[0] == lower - 'a' + 'A');
}

// Whether the man on from fits the piece letter, or the file letter of a pawn.
bool Piece_fits(int man, int from, char letter) {
  switch (letter) {
    case 'N': return man == WHITE_KNIGHT || man == BLACK_KNIGHT;
    case 'B': return man == WHITE_BISHOP || man == BLACK_BISHOP;
    case 'R': return man == WHITE_ROOK || man == BLACK_ROOK;
    case 'Q': return man == WHITE_QUEEN || man == BLACK_QUEEN;
    case 'K': return Is_king(man);
    default:
      return Is_file_letter(letter) && Is_pawn(man) && file_index[from] == letter - 'a' + 1;
  }
}

bool From_fits(int from, char hint) {
  if (Is_file_letter(hint)) return file_index[from] == hint - 'a' + 1;
  if (Is_rank_digit(hint)) return rank_index[from] == '8' - hint;
  return false;
}

// A word that begins like a move but is too long to be read as one (an
// annotation, a promotion, castling with zeros) would make the replay lose its place.
bool Looks_like_move(char first) {
  return std::strchr("KQRBNO0", first) != nullptr || Is_file_letter(first);
}

struct Book_builder {
  FILE* white;
  FILE* black;
  int result;
  bool skipping;
  bool started;
  int plies;
  Table pos;
  Move_list legal;

  void Write(const char* text) {
    if (result == BOOK_RESULT_WHITE || result == BOOK_RESULT_DRAW) std::fputs(text, white);
    if (result == BOOK_RESULT_BLACK || result == BOOK_RESULT_DRAW) std::fputs(text, black);
  }

  void Generate() {
    cur_move_list = &legal;
    pos.Gen_legal_moves(pos.side_to_move);
  }

  void Start_game() {
    pos.Set_start_position();
    Generate();
    plies = 0;
  }

  // The first legal move, in list order, to the target whose from-square passes the test.
  template <typename Test>
  const Move* Find(int to, Test fits) const {
    if (to == 0) return nullptr;
    for (int i = 1; i <= legal.count; ++i) {
      const Move& move = legal.moves[i];
      if (move.posTo == to && fits(pos.Array[move.posFrom], move.posFrom)) return &move;
    }
    return nullptr;
  }

  const Move* Find_castling(bool queen_side) const {
    const bool white_to_move = pos.side_to_move == WHITE;
    const int from = white_to_move ? E1 : E8;
    const int king = white_to_move ? WHITE_KING : BLACK_KING;
    const int to = white_to_move ? (queen_side ? C1 : G1) : (queen_side ? C8 : G8);
    return Find(to, [&](int man, int sq) { return sq == from && man == king; });
  }

  const Move* Find_word_move(const Book_word& word) const {
    const char* text = word.text;
    switch (word.length) {
      case 2:
        return Find(Square_from_text(text), [](int man, int) { return Is_pawn(man); });
      case 3:
        return Find(Square_from_text(text + 1),
                    [&](int man, int sq) { return Piece_fits(man, sq, text[0]); });
      case 4:
        return Find(Square_from_text(text + 2), [&](int man, int sq) {
          return Piece_fits(man, sq, text[0]) && From_fits(sq, text[1]);
        });
      default:
        return nullptr;
    }
  }

  void Play(const Move& found) {
    const Move move = found;  // the list is refilled below
    const std::string text = std::string(square_names[move.posFrom]) + square_names[move.posTo];
    Write(text.c_str());
    pos.Make_move(move.posFrom, move.posTo, move.posInfo);
    pos.side_to_move = 1 - pos.side_to_move;
    Generate();
    ++plies;
    if (plies >= BOOK_MAX_PLIES) skipping = true;
  }

  void Handle(const Book_word& word) {
    if (Is_result_letter(word, 'w')) result = BOOK_RESULT_WHITE;
    if (Is_result_letter(word, 'b')) result = BOOK_RESULT_BLACK;
    if (Is_result_letter(word, 'd')) result = BOOK_RESULT_DRAW;

    const bool game_start = Word_is(word, "1.");
    if (skipping && !game_start) return;
    if (game_start && started) {
      skipping = false;
      Write("\n");
      Start_game();
      return;
    }
    started = true;
    if (word.last == '.') return;

    const Move* move = nullptr;
    if (Word_is(word, "O-O") || Word_is(word, "O-O-O")) {
      move = Find_castling(word.length == 5);
    } else if (word.length >= 2 && word.length <= 4) {
      move = Find_word_move(word);
    } else {
      if (word.length >= 5 && Looks_like_move(word.text[0])) skipping = true;
      return;
    }
    if (move == nullptr) {
      skipping = true;
      return;
    }
    Play(*move);
  }
};

std::string Library_failure(const char* name) { return std::string("Can't write library ") + name; }

// Replays the games of belvane.tmp into the new books, after the old lines they
// begin with. Returns 1 when belvane.tmp was read to its end; what the books
// could not take shows when they are completed.
int Write_library_lines(FILE* tmp, FILE* white, FILE* black) {
  if (std::fseek(tmp, 0, SEEK_SET) != 0) {
    Print_and_log(std::string("Can't read TMP: ") + BOOK_TMP_FILE);
    return 0;
  }
  Move_list* const saved_list = cur_move_list;
  Book_builder builder;
  builder.white = white;
  builder.black = black;
  builder.result = BOOK_RESULT_NONE;
  builder.skipping = false;
  builder.started = false;
  builder.Start_game();

  Book_word word;
  while (Read_book_word(tmp, word)) builder.Handle(word);
  cur_move_list = saved_list;

  std::fputc('\n', white);
  std::fputc('\n', black);
  if (std::ferror(tmp) != 0) {
    Print_and_log(std::string("Can't read TMP: ") + BOOK_TMP_FILE);
    return 0;
  }
  return 1;
}

// The two books of a build, found through their links, and the directories
// their files are replaced in, locked.
struct Library_books {
  Replaced_file white;
  Replaced_file black;
  bool white_locked = false;  // whether this build holds the lock of its directory
  bool black_locked = false;
};

// Locks the directory the book is replaced in, unless this build holds its
// lock already (an open of its own would be refused by that lock). 0 when
// another build holds it.
int Lock_book_directory(Replaced_file& book, const Held_directory& work, File_lock_result work_lock,
                        const Replaced_file* locked_book, bool locked_book_taken, bool* taken) {
  if (book.Directory().Same_as(work)) {
    *taken = work_lock == FILE_LOCK_TAKEN;
  } else if (locked_book != nullptr && book.Directory().Same_as(locked_book->Directory())) {
    *taken = locked_book_taken;
  } else {
    const File_lock_result result = book.Directory().Lock();
    if (result == FILE_LOCK_BUSY) return 0;
    *taken = result == FILE_LOCK_TAKEN;
  }
  return 1;
}

// Finds both books and takes the locks of their directories. 0 after saying
// why the build cannot go on; nothing is written before.
int Prepare_books(Library_books& books, const Held_directory& work, File_lock_result work_lock) {
  if (!books.white.Find(LIBRARY_WHITE_FILE)) {
    Print_and_log(Library_failure(LIBRARY_WHITE_FILE));
    return 0;
  }
  if (!books.black.Find(LIBRARY_BLACK_FILE)) {
    Print_and_log(Library_failure(LIBRARY_BLACK_FILE));
    return 0;
  }
  // Replaced one after the other, the second would drop the first one's additions.
  if (books.white.Same_file(books.black)) {
    Print_and_log(std::string(LIBRARY_WHITE_FILE) + " and " + LIBRARY_BLACK_FILE +
                  " are one file: createbook refused");
    return 0;
  }
  if (books_found_hook != nullptr) books_found_hook();
  // Books shared by link with another directory are held against its builds too.
  const char* busy = nullptr;
  if (!Lock_book_directory(books.white, work, work_lock, nullptr, false, &books.white_locked)) {
    busy = LIBRARY_WHITE_FILE;
  } else if (!Lock_book_directory(books.black, work, work_lock, &books.white, books.white_locked,
                                  &books.black_locked)) {
    busy = LIBRARY_BLACK_FILE;
  }
  if (busy != nullptr) {
    Print_and_log(std::string("Another book build is running in the directory of ") + busy +
                  ": createbook refused");
    return 0;
  }
  // A build that held a directory before this one took its lock may have
  // replaced the book that Find opened: read the one it left.
  if (!books.white.Reopen()) {
    Print_and_log(Library_failure(LIBRARY_WHITE_FILE));
    return 0;
  }
  if (!books.black.Reopen()) {
    Print_and_log(Library_failure(LIBRARY_BLACK_FILE));
    return 0;
  }
  return 1;
}

// Stage 2 into new files beside the books, which replace them only when both
// are written whole: a build stopped or failed anywhere leaves each book as it
// was, and one that ends leaves both complete.
int Replace_books(Library_books& books, FILE* tmp) {
  FILE* const white = books.white.Begin(books.white_locked);
  if (white == nullptr) {
    Print_and_log(Library_failure(LIBRARY_WHITE_FILE));
    return 0;
  }
  FILE* const black = books.black.Begin(books.black_locked);
  if (black == nullptr) {
    Print_and_log(Library_failure(LIBRARY_BLACK_FILE));
    return 0;
  }
  if (!Write_library_lines(tmp, white, black)) return 0;
  if (!books.white.Complete()) {
    Print_and_log(Library_failure(LIBRARY_WHITE_FILE));
    return 0;
  }
  if (!books.black.Complete()) {
    Print_and_log(Library_failure(LIBRARY_BLACK_FILE));
    return 0;
  }
  Replaced_file* const both[] = {&books.white, &books.black};
  const char* const names[] = {LIBRARY_WHITE_FILE, LIBRARY_BLACK_FILE};
  const Commit_result result = Commit_replacements(both, 2);
  switch (result.outcome) {
    case COMMIT_DONE:
      return 1;
    case COMMIT_NO_SECOND_NAME:
      // Without it a failed second rename could not be undone.
      Print_and_log(std::string("Can't keep the old ") + names[result.file] +
                    " under a second name: createbook refused");
      return 0;
    default:
      if (result.not_put_back < 0) {
        Print_and_log(Library_failure(names[result.file]));
      } else {
        Print_and_log(Library_failure(names[result.file]) + ", and the old " + names[result.not_put_back] +
                      " could not be put back: " + names[result.not_put_back] + " holds this build's lines");
      }
      return 0;
  }
}

// Stage 1 into belvane.tmp, which this build holds, then stage 2. Returns 1
// when the build ran to its end.
int Build_books(FILE* pgn_file, const char* pgn_name, FILE* tmp, Library_books& books) {
  // Emptied only now: a refused build must not touch the file of the one running.
  if (!Cut_regular_file(tmp, 0)) {
    Print_and_log(std::string("Can't write TMP: ") + BOOK_TMP_FILE);
    return 0;
  }
  Pgn_input pgn = {pgn_file, 0, false};
  Copy_pgn_to_tmp(pgn, tmp);
  if (pgn.overlong) {
    Print_and_log(std::string("A line of ") + pgn_name + " has not ended within " +
                  std::to_string(PGN_LINE_SCAN_LIMIT) + " characters: createbook stopped, the library is unchanged");
    return 0;
  }
  if (std::ferror(pgn_file) != 0) {
    Print_and_log(std::string("Can't read PGN: ") + pgn_name);
    return 0;
  }
  if (std::fflush(tmp) != 0 || std::ferror(tmp) != 0) {
    Print_and_log(std::string("Can't write TMP: ") + BOOK_TMP_FILE);
    return 0;
  }
  return Replace_books(books, tmp);
}

const char* const REFUSED_HERE = "Another book build is running in this directory: createbook refused";

// Takes the build's locks and runs it. The lock of the working directory is
// one that removing or renaming belvane.tmp cannot take away; the lock of
// belvane.tmp itself keeps builds apart where directories take no locks.
// Every lock is taken without waiting, so that builds can never wait on one
// another in a circle.
int Build(FILE* pgn_file, const char* pgn_name) {
  Held_directory work;
  const File_lock_result work_lock = work.Open(".") ? work.Lock() : FILE_LOCK_UNAVAILABLE;
  if (work_lock == FILE_LOCK_BUSY) {
    Print_and_log(REFUSED_HERE);
    return 0;
  }
  Library_books books;
  if (!Prepare_books(books, work, work_lock)) return 0;
  // The engine's own file: never one that a link makes another file's.
  FILE* tmp = Open_regular_file(BOOK_TMP_FILE, REGULAR_SCRATCH);
  if (tmp == nullptr) {
    Print_and_log(std::string("Can't write TMP: ") + BOOK_TMP_FILE);
    return 0;
  }
  int built = 0;
  if (Lock_file(tmp) == FILE_LOCK_BUSY) {
    Print_and_log(REFUSED_HERE);
  } else {
    built = Build_books(pgn_file, pgn_name, tmp, books);
  }
  std::fclose(tmp);
  return built;
}

}  // namespace

void Create_book(const char* pgn_name) {
  Print_and_log("Creating BOOK!");
  FILE* pgn = Open_regular_file(pgn_name, REGULAR_READ);
  if (pgn == nullptr) {
    // A directory, a FIFO or a device under the name is there but holds no games.
    Print_and_log(std::string(Name_taken(pgn_name) ? "Can't read PGN: " : "Can't find PGN: ") + pgn_name);
    return;
  }
  const int built = Build(pgn, pgn_name);
  std::fclose(pgn);
  if (built) Print_and_log("Done");
}
