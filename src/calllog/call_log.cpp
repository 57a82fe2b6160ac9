#include "calllog/call_log.h"

#include <cstring>
#include <new>

#include "calllog/line_scan.h"

namespace callsum {

namespace {

// The log's own column heading line holds this text.
const char HEADING_MARK[] = "ONLINE  OFFLINE  ELAPSED";

bool holds_heading_mark(const char* text) { return std::strstr(text, HEADING_MARK) != nullptr; }

constexpr char CTRL_Z = 26;
constexpr std::size_t READ_BUFFER_SIZE = 16384;

// An entry takes at most its date_offset byte, PIECE_LIMIT characters and
// one byte after them (its line feed, or a terminator marking the end of
// a text that has none), and the last entry is followed by a terminator.
constexpr std::size_t LARGEST_BLOCK = std::size_t{MAX_ENTRIES} * (PIECE_LIMIT + 2) + 1;

// Growth starts at this size, so a log whose size reads as 0 (a pipe)
// does not grow a few bytes at a time.
constexpr std::size_t SMALLEST_GROWTH = 64 * 1024;

// Fills the reader's buffer; false once the text has ended or failed. A
// Ctrl-Z ends the text: the buffer ends before it and nothing more is read.
bool refill(PieceReader& reader) {
  if (reader.ended || reader.failed) return false;
  std::size_t count = 0;
  ReadStatus status = reader.platform->read_file(reader.platform->state, reader.file,
                                                 reader.buffer, reader.capacity, &count);
  reader.ended = status == ReadStatus::end;
  reader.failed = status == ReadStatus::failed;
  if (status != ReadStatus::ok) count = 0;
  const void* ctrl_z = std::memchr(reader.buffer, CTRL_Z, count);
  if (ctrl_z != nullptr) {
    count = static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - reader.buffer);
    reader.ended = true;
  }
  reader.position = 0;
  reader.filled = count;
  return count > 0;
}

// Moves the reader past whole lines that cannot hold an entry, up to the
// next line that may, or the last line begun in the buffer.
void skip_lines_without_entries(PieceReader& reader) {
  if (reader.mid_line || reader.position == reader.filled) return;
  const char* next = next_line_to_judge(reader.buffer + reader.position, reader.buffer + reader.filled);
  reader.position = static_cast<std::size_t>(next - reader.buffer);
}

// The size of the storage block before reading: the file's size and the
// two bytes of the final terminator and of a last line without a line
// end, but never more than MAX_ENTRIES entries can take.
std::size_t initial_block_size(std::uint64_t file_size) {
  if (file_size >= LARGEST_BLOCK) return LARGEST_BLOCK;
  std::size_t size = static_cast<std::size_t>(file_size) + 2;
  return size < LARGEST_BLOCK ? size : LARGEST_BLOCK;
}

struct Storage {
  char* block;
  std::size_t size;
  std::size_t used;
};

// Makes room for `needed` bytes when the file's size did not foresee
// them: bare line feeds give up no carriage return, pieces cut at
// PIECE_LIMIT need a terminator of their own, and a pipe has no size.
bool make_room(const Platform& platform, Storage& storage, EntryTable& table, int count,
               std::size_t needed) {
  if (needed <= storage.size) return true;
  std::size_t size = storage.size * 2;
  if (size < SMALLEST_GROWTH) size = SMALLEST_GROWTH;
  if (size < needed) size = needed;
  if (size > LARGEST_BLOCK) size = LARGEST_BLOCK;
  char* block = static_cast<char*>(platform.reserve(platform.state, size));
  if (block == nullptr) return false;
  std::memcpy(block, storage.block, storage.used);
  for (int i = 0; i < count; ++i) {
    table.slots[i].at = block + (table.slots[i].at - storage.block);
  }
  platform.release(platform.state, storage.block);
  storage.block = block;
  storage.size = size;
  return true;
}

// Copies an accepted piece behind the entries stored so far. A text that
// ends in its line feed is ended by it; any other is followed by a
// terminator of its own, so it never runs into the next entry.
CallEntry store_entry(Storage& storage, const char* piece, int length) {
  char* at = storage.block + storage.used;
  std::size_t entry_size = 1 + static_cast<std::size_t>(length);
  std::memcpy(at, piece, entry_size);
  at[entry_size] = '\0';
  bool ends_in_line_feed = piece[length] == '\n';
  storage.used += ends_in_line_feed ? entry_size : entry_size + 1;
  return CallEntry{at};
}

void copy_date(char* date, CallEntry entry) {
  std::memcpy(date, entry_text(entry) + date_offset(entry), 8);
  date[8] = '\0';
}

}  // namespace

Judgement recognise_entry(char* entry) {
  const char* text = entry + 1;
  const int length = static_cast<int>(std::strlen(text));
  const Judgement refused{length, false};
  if (length < SHORTEST_ENTRY) return refused;
  if (holds_heading_mark(text)) return refused;
  const char* slash = std::strchr(text + DATE_SEARCH_START, '/');
  if (slash == nullptr) return refused;
  int s = static_cast<int>(slash - text);
  if (s + SECOND_SLASH_AT >= length || text[s + SECOND_SLASH_AT] != '/') return refused;
  if (s + TIME_COLON_AT >= length || text[s + TIME_COLON_AT] != ':') return refused;
  reinterpret_cast<unsigned char*>(entry)[0] = static_cast<unsigned char>(s - DATE_BEFORE_SLASH);
  return Judgement{length, true};
}

std::int16_t text_length(const char* text) {
  // Quicker than strcspn with its set of one character.
  const char* line_feed = std::strchr(text, '\n');
  const char* end = line_feed != nullptr ? line_feed : text + std::strlen(text);
  return static_cast<std::int16_t>(end - text);
}

PieceReader make_piece_reader(const Platform& platform, PlatformFile* file, char* buffer,
                              std::size_t capacity) {
  return PieceReader{&platform, file, buffer, capacity, 0, 0, false, false, false};
}

PieceResult read_piece(PieceReader& reader, char* text) {
  std::size_t n = 0;
  bool line_ended = false;
  while (n < PIECE_LIMIT && !line_ended) {
    if (reader.position == reader.filled && !refill(reader)) break;
    const char* start = reader.buffer + reader.position;
    std::size_t room = reader.filled - reader.position;
    if (room > PIECE_LIMIT - n) room = PIECE_LIMIT - n;
    const void* line_feed = std::memchr(start, '\n', room);
    std::size_t run = line_feed == nullptr ? room : static_cast<std::size_t>(
                                                        static_cast<const char*>(line_feed) - start + 1);
    // A carriage return counts for nothing: take what comes before it,
    // and when it is the one of a CR LF line end, the line feed too.
    const void* carriage_return = std::memchr(start, '\r', run);
    if (carriage_return != nullptr) run = static_cast<std::size_t>(static_cast<const char*>(carriage_return) - start);
    std::memcpy(text + n, start, run);
    n += run;
    reader.position += carriage_return != nullptr ? run + 1 : run;
    line_ended = carriage_return == nullptr && line_feed != nullptr;
    if (carriage_return != nullptr && static_cast<const char*>(carriage_return) + 1 == line_feed) {
      text[n++] = '\n';
      ++reader.position;
      line_ended = true;
    }
  }
  text[n] = '\0';
  reader.mid_line = !line_ended;
  // A piece under way at a read error is not judged.
  if (reader.failed) return PieceResult::failed;
  return n == 0 ? PieceResult::end : PieceResult::piece;
}

LoadResult load_call_log(const Platform& platform, PlatformFile* log_file, CallLog& log) {
  log = CallLog{};
  Storage storage{};
  storage.size = initial_block_size(platform.file_size(platform.state, log_file));
  storage.block = static_cast<char*>(platform.reserve(platform.state, storage.size));
  void* table_memory =
      storage.block == nullptr ? nullptr : platform.reserve(platform.state, sizeof(EntryTable));
  if (table_memory == nullptr) {
    if (storage.block != nullptr) platform.release(platform.state, storage.block);
    platform.close_file(platform.state, log_file);
    return LoadResult::out_of_memory;
  }
  EntryTable* table = new (table_memory) EntryTable{};
  storage.block[0] = '\0';

  // The read buffer is a convenience: without it the log is read through
  // a small one, with the same result.
  char small_buffer[PIECE_BUFFER_SIZE];
  char* read_buffer = static_cast<char*>(platform.reserve(platform.state, READ_BUFFER_SIZE));
  PieceReader reader = read_buffer != nullptr
                           ? make_piece_reader(platform, log_file, read_buffer, READ_BUFFER_SIZE)
                           : make_piece_reader(platform, log_file, small_buffer, sizeof small_buffer);

  LoadResult result = LoadResult::loaded;
  int count = 0;
  char piece[PIECE_BUFFER_SIZE];
  for (;;) {
    skip_lines_without_entries(reader);
    PieceResult got = read_piece(reader, piece + 1);
    if (got == PieceResult::end) break;
    if (got == PieceResult::failed) {
      result = LoadResult::read_failed;
      break;
    }
    const Judgement judgement = recognise_entry(piece);
    if (!judgement.accepted) continue;
    if (count == MAX_ENTRIES) {
      ++log.left_out;
      continue;
    }
    if (!make_room(platform, storage, *table, count,
                   storage.used + 1 + static_cast<std::size_t>(judgement.length) + 1)) {
      result = LoadResult::out_of_memory;
      break;
    }
    table->slots[count] = store_entry(storage, piece, judgement.length);
    if (count == 0) copy_date(log.span.first_date, table->slots[0]);
    ++count;
  }
  if (read_buffer != nullptr) platform.release(platform.state, read_buffer);
  platform.close_file(platform.state, log_file);

  if (result != LoadResult::loaded) {
    platform.release(platform.state, table);
    platform.release(platform.state, storage.block);
    log = CallLog{};
    return result;
  }
  if (count > 0) copy_date(log.span.last_date, table->slots[count - 1]);
  log.block = storage.block;
  log.table = table;
  log.count = static_cast<std::int16_t>(count);
  return LoadResult::loaded;
}

void release_call_log(const Platform& platform, CallLog& log) {
  if (log.table != nullptr) platform.release(platform.state, log.table);
  if (log.block != nullptr) platform.release(platform.state, log.block);
  log = CallLog{};
}

}  // namespace callsum
