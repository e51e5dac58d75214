#include "platform/input_poll.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <new>

#include "platform/clock.h"

namespace {

// ------------------------------------------------ without the reader

pollfd standard_input = {0, POLLIN, 0};

// A front end that sends two commands at once ("analyze" and "exit") leaves the
// second in the stream's buffer, where no test of the descriptor sees it:
// without this the analysis would never end. Only a word counts, not the rest
// of a line end.
bool Buffered_word_waiting() {
#if defined(__GLIBC__)
  for (const char* p = stdin->_IO_read_ptr; p != nullptr && p < stdin->_IO_read_end; ++p)
    if (!Is_word_separator(*p)) return true;
#endif
  return false;
}

int Poll_descriptor() {
  if (Buffered_word_waiting()) return 1;
  standard_input.revents = 0;
  int ready;
  do {
    ready = poll(&standard_input, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return 1;
  if (ready == 0) return 0;
  if (standard_input.revents & (POLLERR | POLLNVAL)) return 1;
  // A closed pipe, the end of a file or /dev/null are readable with nothing to
  // count; they stop a search just as data would.
  int waiting = 0;
  if (ioctl(0, FIONREAD, &waiting) != 0 || waiting <= 0) return 1;
  return waiting;
}

// ------------------------------------------------ the reader

constexpr std::size_t QUEUE_BYTES = 65536;
// Reads whose arrival is told apart. Beyond them the two oldest that still
// hold waiting bytes are told as one, with the earlier time: the newest read,
// where the word that asks for a move most likely ends, always has a time of
// its own.
constexpr std::size_t ARRIVAL_MARKS = 64;
constexpr std::size_t READ_CHUNK = 4096;
// What the published count holds while no reader runs.
constexpr int NO_READER = -1;

// Bytes the reader has taken from standard input and the loop has not read
// yet. A full queue holds the reader back, as a full pipe holds the front end.
// A run of separators is queued as its first byte alone: a word ends the same
// way, and a flood of blank input can never fill the queue and leave the words
// behind it unread while the search hears nothing.
struct Reader_state {
  std::mutex lock;
  std::condition_variable changed;
  char queue[QUEUE_BYTES];
  std::size_t head = 0;
  std::size_t count = 0;
  std::size_t word_bytes = 0;  // queued bytes that are no separator
  // The last byte taken in was a separator (so is the start): the next one is
  // dropped, and a "." begins a word of its own.
  bool after_separator = true;
  // While an analysis searches: "." words are dropped as they arrive, until
  // any other word comes, which ends the analysis.
  bool dropping_status_requests = false;
  // A "." that may be a status request, held back (out of the queue but
  // counted against its room) until the byte after it tells.
  bool holding_dot = false;
  bool ended = false;
  // A file or a device such as /dev/null, on which a read never waits.
  bool always_ready = false;
  // When the queued bytes arrived: the bytes of each read end at a mark,
  // counted in bytes ever queued. The loop's byte count finds its own.
  struct Arrival {
    uint64_t end;
    uint32_t tick;
  };
  Arrival marks[ARRIVAL_MARKS];
  std::size_t mark_head = 0;
  std::size_t mark_count = 0;
  uint64_t queued_total = 0;
  uint64_t taken_total = 0;
  uint32_t last_arrival = 0;
};

// Set once by the main thread before the reader starts and never freed: the
// reader may still be blocked in read() while the process exits.
Reader_state* reader = nullptr;
// Input_available's answer, kept up to date by whoever changes the queue.
std::atomic<int> published{NO_READER};

// Under the lock.
void Publish(const Reader_state& r) {
  int waiting = 0;
  if (r.word_bytes > 0) {
    waiting = static_cast<int>(r.count);
  } else if (r.ended || r.always_ready) {
    waiting = 1;
  }
  published.store(waiting, std::memory_order_release);
}

// Under the lock.
void Queue_byte(Reader_state& r, char c) {
  r.queue[(r.head + r.count) % QUEUE_BYTES] = c;
  ++r.count;
  ++r.queued_total;
  const bool separator = Is_word_separator(static_cast<unsigned char>(c));
  if (!separator) ++r.word_bytes;
  r.after_separator = separator;
}

// Under the lock. A held "." that the next byte shows to be a word of its own
// is a status request, dropped with the separator after it (the one before it
// is queued already).
void Take_in(Reader_state& r, char c) {
  const bool separator = Is_word_separator(static_cast<unsigned char>(c));
  if (r.holding_dot) {
    r.holding_dot = false;
    if (separator) return;
    Queue_byte(r, '.');
  } else if (c == '.' && r.after_separator && r.dropping_status_requests) {
    r.holding_dot = true;
    return;
  }
  if (separator && r.after_separator) return;
  Queue_byte(r, c);
  // The analysis stops for this word and may print its move before it says so:
  // a "." behind the word, even the one that ends an "edit", is no request.
  if (!separator) r.dropping_status_requests = false;
}

Reader_state::Arrival& Last_mark(Reader_state& r) {
  return r.marks[(r.mark_head + r.mark_count - 1) % ARRIVAL_MARKS];
}

void Drop_oldest_mark(Reader_state& r) {
  r.mark_head = (r.mark_head + 1) % ARRIVAL_MARKS;
  --r.mark_count;
}

// Under the lock: the marks of reads that end before the given byte count.
void Drop_marks_ending_before(Reader_state& r, uint64_t total) {
  while (r.mark_count > 0 && r.marks[r.mark_head].end < total) Drop_oldest_mark(r);
}

// Under the lock, after a read: the bytes past the last mark, or past what the
// loop has taken once no mark is left, arrived now. A mark with no byte left
// waiting (the loop has taken them all and had its time, or they left as
// status requests) would, merged into the next, date a waiting read to a
// command long finished.
void Mark_arrival(Reader_state& r, uint32_t tick) {
  Drop_marks_ending_before(r, r.taken_total + 1);
  const uint64_t marked_total = r.mark_count > 0 ? Last_mark(r).end : r.taken_total;
  if (r.queued_total == marked_total) return;
  if (r.mark_count == ARRIVAL_MARKS) {
    const uint32_t oldest_tick = r.marks[r.mark_head].tick;
    Drop_oldest_mark(r);
    r.marks[r.mark_head].tick = oldest_tick;
  }
  r.marks[(r.mark_head + r.mark_count) % ARRIVAL_MARKS] = {r.queued_total, tick};
  ++r.mark_count;
}

// Under the lock, as bytes leave the queue unread: later bytes move up.
void Unmark_dropped(Reader_state& r, std::size_t dropped) {
  r.queued_total -= dropped;
  for (std::size_t i = 0; i < r.mark_count; ++i) {
    Reader_state::Arrival& mark = r.marks[(r.mark_head + i) % ARRIVAL_MARKS];
    mark.end = mark.end >= r.taken_total + dropped ? mark.end - dropped : r.taken_total;
  }
}

// Under the lock, as the loop takes a byte: the mark its read ended at.
void Note_taken(Reader_state& r) {
  ++r.taken_total;
  Drop_marks_ending_before(r, r.taken_total);
  if (r.mark_count > 0) r.last_arrival = r.marks[r.mark_head].tick;
}

std::size_t Room(const Reader_state& r) { return QUEUE_BYTES - r.count - (r.holding_dot ? 1 : 0); }

// Under the lock, as an analysis begins: the "." words waiting at the front of
// the queue came with "analyze" or just after it, before the analysis could
// take them in as they arrived, and are status requests like the later ones.
// They go with the separator after each; everything from the first other word
// on stays as it is. A "." that ends the queue is held until the next byte tells.
void Drop_waiting_status_requests(Reader_state& r) {
  const auto at = [&r](std::size_t i) -> char& { return r.queue[(r.head + i) % QUEUE_BYTES]; };
  const auto separator = [](char c) { return Is_word_separator(static_cast<unsigned char>(c)); };
  std::size_t read = 0;
  std::size_t kept = 0;
  while (read < r.count) {
    if (separator(at(read))) {
      at(kept++) = at(read++);
      continue;
    }
    if (at(read) != '.') break;
    if (read + 1 == r.count) {
      r.holding_dot = true;
      r.after_separator = true;
      --r.word_bytes;
      ++read;
      break;
    }
    if (!separator(at(read + 1))) break;
    --r.word_bytes;
    read += 2;
  }
  if (read == kept) return;
  const std::size_t dropped = read - kept;
  while (read < r.count) at(kept++) = at(read++);
  r.count = kept;
  Unmark_dropped(r, dropped);
  Publish(r);
  r.changed.notify_one();
}

// Blocks until there is room, reads whatever standard input has, queues it.
// Ends with the input: its end and any failure count the same; a "." held
// then was a whole word, and so a status request.
void* Read_standard_input(void* state) {
  Reader_state& r = *static_cast<Reader_state*>(state);
  char chunk[READ_CHUNK];
  for (;;) {
    std::size_t room;
    {
      std::unique_lock<std::mutex> hold(r.lock);
      r.changed.wait(hold, [&r] { return Room(r) > 0; });
      room = std::min(Room(r), READ_CHUNK);
    }
    const ssize_t n = read(0, chunk, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever started the engine: wait for it.
      pollfd readable = {0, POLLIN, 0};
      poll(&readable, 1, -1);
      continue;
    }
    std::lock_guard<std::mutex> hold(r.lock);
    if (n <= 0) {
      r.ended = true;
      r.holding_dot = false;
    } else {
      for (ssize_t i = 0; i < n; ++i) Take_in(r, chunk[i]);
      Mark_arrival(r, Tick_count());
    }
    Publish(r);
    r.changed.notify_one();
    if (r.ended) return nullptr;
  }
}

}  // namespace

void Start_input_reader() {
  if (reader != nullptr) return;
  Reader_state* state = new (std::nothrow) Reader_state;
  if (state == nullptr) return;
  // With descriptor 0 closed there is nothing to read, ever; the next file the
  // engine opens may even get that number, so no reader may touch it.
  const bool closed = fcntl(0, F_GETFD) == -1 && errno == EBADF;
  struct stat info;
  if (closed) {
    state->ended = true;
  } else if (fstat(0, &info) != 0) {
    state->always_ready = true;  // what cannot be examined counts as waiting
  } else {
    state->always_ready = !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || isatty(0));
  }
  {
    std::lock_guard<std::mutex> hold(state->lock);
    state->last_arrival = Tick_count();
    Publish(*state);
  }
  reader = state;
  if (closed) return;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, Read_standard_input, state) != 0) {
    reader = nullptr;
    published.store(NO_READER, std::memory_order_release);
    delete state;
    return;
  }
  pthread_detach(thread);
}

void Drop_status_requests(bool on) {
  if (reader == nullptr) return;
  Reader_state& r = *reader;
  std::lock_guard<std::mutex> hold(r.lock);
  if (on) Drop_waiting_status_requests(r);
  // Any other word already waiting ends the analysis at once.
  r.dropping_status_requests = on && r.word_bytes == 0;
  // Not known to be a status request: the "." starts whatever word comes.
  if (!on && r.holding_dot) {
    r.holding_dot = false;
    Queue_byte(r, '.');
    Publish(r);
    r.changed.notify_one();
  }
}

int Input_available() {
  const int waiting = published.load(std::memory_order_acquire);
  return waiting != NO_READER ? waiting : Poll_descriptor();
}

int Read_input_byte() {
  if (reader == nullptr) return std::getc(stdin);
  Reader_state& r = *reader;
  std::unique_lock<std::mutex> hold(r.lock);
  r.changed.wait(hold, [&r] { return r.count > 0 || r.ended; });
  if (r.count == 0) return EOF;
  const unsigned char c = static_cast<unsigned char>(r.queue[r.head]);
  r.head = (r.head + 1) % QUEUE_BYTES;
  --r.count;
  if (!Is_word_separator(c)) --r.word_bytes;
  Note_taken(r);
  Publish(r);
  r.changed.notify_one();
  return c;
}

uint32_t Last_input_arrival() {
  if (reader == nullptr) return Tick_count();
  std::lock_guard<std::mutex> hold(reader->lock);
  return reader->last_arrival;
}
