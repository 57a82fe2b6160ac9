#include "calllog/call_log.h"

#include <algorithm>
#include <cstring>

#include "calllog/line_scan.h"
#include "calllog/name_match.h"

namespace callsum {

namespace {

static_assert(LINE_SCAN_SLACK >= ENTRY_READ_PAST, "an entry read in its buffer can be read past");

constexpr char CTRL_Z = 26;
constexpr std::size_t READ_BUFFER_SIZE = 16384;

// Fills the reader's buffer; false once the text has ended or failed. A
// Ctrl-Z ends the text: the buffer ends before it and nothing more is read.
bool refill(PieceReader& reader) {
  if (reader.ended || reader.failed) return false;
  std::size_t count = 0;
  const Platform& platform = *reader.platform;
  ReadStatus status =
      reader.positional
          ? platform.read_file_at(platform.state, reader.file, reader.next_read, reader.buffer,
                                  reader.capacity, &count)
          : platform.read_file(platform.state, reader.file, reader.buffer, reader.capacity, &count);
  reader.ended = status == ReadStatus::end;
  reader.failed = status == ReadStatus::failed;
  if (status != ReadStatus::ok) count = 0;
  const void* ctrl_z = std::memchr(reader.buffer, CTRL_Z, count);
  reader.buffer_at = reader.next_read;
  reader.next_read += count;
  if (ctrl_z != nullptr) {
    count = static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - reader.buffer);
    reader.ended = true;
    reader.ctrl_z_at = reader.buffer_at + count;
  }
  reader.position = 0;
  reader.filled = count;
  return count > 0;
}

// Moves the reader past whole lines that cannot hold an entry, up to the
// next line that may, or the last line begun in the buffer.
void skip_lines_without_entries(PieceReader& reader) {
  if (reader.mid_line || reader.position == reader.filled) return;
  const char* next =
      next_line_to_judge(reader.buffer + reader.position, reader.buffer + reader.filled);
  reader.position = static_cast<std::size_t>(next - reader.buffer);
}

void copy_date(char* date, CallEntry entry) {
  std::memcpy(date, date_of(entry.text, entry.date_index), DATE_LENGTH);
  date[DATE_LENGTH] = '\0';
}

void widen_to(LogSpan& span, DatePoint date) {
  if (!has_real_dates(span) || compare_points(date, span.earliest) < 0) span.earliest = date;
  if (!has_real_dates(span) || compare_points(date, span.latest) > 0) span.latest = date;
}

LogDate log_date_of(CallEntry entry, const EntrySelection& selection) {
  return read_log_date(date_of(entry.text, entry.date_index), selection.first_year);
}

// The date's places of digits as they stand, the year's first, then the
// month's and the day's, as one number: where the years are read as
// 19yy, the real dates order as these numbers do.
std::uint64_t date_rank(CallEntry entry) {
  static_assert(MONTH_AT == 0 && DAY_AT == 3 && YEAR_AT == 6, "mm/dd/yy");
  const std::uint64_t word = low_first_word(date_of(entry.text, entry.date_index));
  const auto byte = [word](int i) { return word >> (8 * i) & 0xff; };
  return byte(6) << 40 | byte(7) << 32 | byte(0) << 24 | byte(1) << 16 | byte(3) << 8 | byte(4);
}

// Takes the entry's date into the span of real dates. `date` is read
// already where `read`. Where the years are read as 19yy, a date whose
// rank lies between those of the span's ends cannot widen it, real or
// not: most dates, which are then not read at all.
void take_into_span(LogReader& reader, CallEntry entry, LogDate date, bool read) {
  LogSpan& span = reader.tally.span;
  const bool ranked = reader.selection.first_year == NO_FIRST_YEAR;
  const std::uint64_t rank = ranked ? date_rank(entry) : 0;
  if (ranked && has_real_dates(span) && rank >= reader.span_ranks[0] &&
      rank <= reader.span_ranks[1]) {
    return;
  }
  if (!read) date = log_date_of(entry, reader.selection);
  if (!date.digits || !is_real_date(date.point)) return;
  const bool first = !has_real_dates(span);
  if (first || compare_points(date.point, span.earliest) < 0) {
    span.earliest = date.point;
    reader.span_ranks[0] = rank;
  }
  if (first || compare_points(date.point, span.latest) > 0) {
    span.latest = date.point;
    reader.span_ranks[1] = rank;
  }
}

// Whether the selection hands out an accepted entry; counts those of the
// names matched that it leaves out.
bool select_entry(LogReader& reader, CallEntry entry) {
  const EntrySelection& selection = reader.selection;
  LogTally& tally = reader.tally;
  if (selection.names != nullptr && !matches_name(*selection.names, entry)) return false;
  const bool dated = is_bounded(selection.window) || selection.real_dates_only;
  const LogDate date = dated ? log_date_of(entry, selection) : LogDate{};
  if (is_bounded(selection.window)) {
    Placing placing = place_date(selection.window, date);
    if (placing == Placing::unplaced) ++tally.unplaced;
    if (placing != Placing::inside) return false;
  }
  if (selection.real_dates_only && !(date.digits && is_real_date(date.point))) {
    ++tally.unplaced;
    return false;
  }
  if (!selection.every_entry && tally.taken == MAX_ENTRIES) {
    ++tally.left_out;
    return false;
  }
  if (tally.taken == 0) copy_date(tally.span.first_date, entry);
  copy_date(tally.span.last_date, entry);
  if (selection.real_dates) take_into_span(reader, entry, date, dated);
  ++tally.taken;
  return true;
}

}  // namespace

void widen_real_dates(LogSpan& span, const LogSpan& more) {
  if (!has_real_dates(more)) return;
  widen_to(span, more.earliest);
  widen_to(span, more.latest);
}

std::int16_t text_length(const char* text) {
  // Quicker than strcspn with its set of one character.
  const char* line_feed = std::strchr(text, '\n');
  const char* end = line_feed != nullptr ? line_feed : text + std::strlen(text);
  return static_cast<std::int16_t>(end - text);
}

PieceReader make_piece_reader(const Platform& platform, PlatformFile* file, char* buffer,
                              std::size_t capacity) {
  return PieceReader{.platform = &platform,
                     .file = file,
                     .buffer = buffer,
                     .capacity = capacity,
                     .position = 0,
                     .filled = 0,
                     .ended = false,
                     .failed = false,
                     .mid_line = false,
                     .positional = false,
                     .next_read = 0,
                     .buffer_at = 0,
                     .ctrl_z_at = NO_PLACE};
}

PieceReader make_part_reader(const Platform& platform, PlatformFile* file, char* buffer,
                             std::size_t capacity, std::uint64_t at) {
  PieceReader reader = make_piece_reader(platform, file, buffer, capacity);
  reader.positional = true;
  reader.next_read = at;
  reader.buffer_at = at;
  return reader;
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
    std::size_t run =
        line_feed == nullptr
            ? room
            : static_cast<std::size_t>(static_cast<const char*>(line_feed) - start + 1);
    // A carriage return counts for nothing: take what comes before it,
    // and when it is the one of a CR LF line end, the line feed too.
    const void* carriage_return = std::memchr(start, '\r', run);
    if (carriage_return != nullptr)
      run = static_cast<std::size_t>(static_cast<const char*>(carriage_return) - start);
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

namespace {

// Readies the reader's fields but its pieces, and reserves its buffer.
void begin_reader(LogReader& reader, const Platform& platform, EntrySelection selection) {
  reader.selection = selection;
  reader.part_end = NO_PLACE;
  reader.first_line_at = NO_PLACE;
  reader.tally = LogTally{};
  reader.after_entry = false;
  reader.scan_line = line_scanner();
  constexpr std::size_t reserved = READ_BUFFER_SIZE + LINE_SCAN_SLACK;
  reader.read_buffer = static_cast<char*>(platform.reserve(platform.state, reserved));
  // The line scan reads bytes no read has filled yet, and leaves them out.
  if (reader.read_buffer != nullptr) std::memset(reader.read_buffer, 0, reserved);
  std::memset(reader.small_buffer, 0, sizeof reader.small_buffer);
  std::memset(reader.piece, 0, sizeof reader.piece);
}

char* buffer_of(LogReader& reader) {
  return reader.read_buffer != nullptr ? reader.read_buffer : reader.small_buffer;
}

std::size_t buffer_size(const LogReader& reader) {
  return reader.read_buffer != nullptr ? READ_BUFFER_SIZE : PIECE_BUFFER_SIZE;
}

// Where the next piece of a part begins in the file.
std::uint64_t place_of_next_piece(const PieceReader& pieces) {
  return pieces.buffer_at + pieces.position;
}

// Passes over the rest of the line the byte before the reader stands in.
void skip_rest_of_line(LogReader& reader) {
  PieceResult got = PieceResult::piece;
  do {
    got = read_piece(reader.pieces, reader.piece);
  } while (got == PieceResult::piece && reader.pieces.mid_line);
}

}  // namespace

void open_log_reader(LogReader& reader, const Platform& platform, PlatformFile* file,
                     EntrySelection selection) {
  begin_reader(reader, platform, selection);
  reader.pieces = make_piece_reader(platform, file, buffer_of(reader), buffer_size(reader));
}

void open_part_reader(LogReader& reader, const Platform& platform, PlatformFile* file,
                      EntrySelection selection, std::uint64_t first, std::uint64_t from,
                      std::uint64_t to) {
  begin_reader(reader, platform, selection);
  reader.part_end = to;
  const bool within_a_line = from > first;
  reader.pieces = make_part_reader(platform, file, buffer_of(reader), buffer_size(reader),
                                   within_a_line ? from - 1 : from);
  if (within_a_line) skip_rest_of_line(reader);
  // A part whose reads failed counts as begun where it stands, so that
  // its failure is the log's.
  const bool ended = !reader.pieces.failed && reader.pieces.ended &&
                     reader.pieces.position == reader.pieces.filled;
  if (!ended) reader.first_line_at = place_of_next_piece(reader.pieces);
}

namespace {

// The next piece, judged: read from the buffer where it lies there
// whole, else copied into the reader's piece; `failed` and `end` as
// read_piece gives them.
struct JudgedPiece {
  PieceResult result;
  const char* text;
  Judgement judgement;
};

// Where the next line lies whole in the buffer, is shorter than a
// piece's limit and holds no NUL and no carriage return but one just
// before its line feed, it is its piece as it stands, its carriage
// return turned into the line feed that ends the piece's text; one pass
// finds its end. Null, with nothing taken, where the line is not such.
const char* take_whole_line(PieceReader& reader, LineScanner scan_line, int& length, int& heading) {
  if (reader.mid_line) return nullptr;
  char* start = reader.buffer + reader.position;
  const int room =
      static_cast<int>(std::min<std::size_t>(reader.filled - reader.position, PIECE_LIMIT));
  const LineScan scan = scan_line(start, room);
  const int stop = scan.stop;
  const bool line_feed = stop < room && start[stop] == '\n';
  if (!line_feed && !(stop + 1 < room && start[stop] == '\r' && start[stop + 1] == '\n')) {
    return nullptr;
  }
  start[stop] = '\n';
  reader.position += static_cast<std::size_t>(line_feed ? stop + 1 : stop + 2);
  length = stop + 1;
  heading = scan.heading;
  return start;
}

JudgedPiece judge_next_piece(LogReader& reader) {
  int length = 0;
  int heading = 0;
  if (const char* line = take_whole_line(reader.pieces, reader.scan_line, length, heading)) {
    return {PieceResult::piece, line, recognise_entry(line, length, heading)};
  }
  const PieceResult got = read_piece(reader.pieces, reader.piece);
  if (got != PieceResult::piece) return {got, nullptr, {}};
  return {got, reader.piece, recognise_entry(reader.piece)};
}

}  // namespace

NextEntry next_entry(LogReader& reader) {
  for (;;) {
    // Calls mostly follow calls: the piece after an entry is judged
    // without the scan that passes over lines that cannot be entries.
    if (!reader.after_entry) skip_lines_without_entries(reader.pieces);
    if (!reader.pieces.mid_line && reader.part_end != NO_PLACE &&
        place_of_next_piece(reader.pieces) >= reader.part_end) {
      return {reader.pieces.failed ? EntryStatus::failed : EntryStatus::end, {}};
    }
    const JudgedPiece got = judge_next_piece(reader);
    if (got.result == PieceResult::end) return {EntryStatus::end, {}};
    if (got.result == PieceResult::failed) return {EntryStatus::failed, {}};
    const Judgement judgement = got.judgement;
    reader.after_entry = judgement.accepted;
    if (!judgement.accepted) continue;
    const CallEntry entry{got.text, judgement.date_index};
    if (select_entry(reader, entry)) return {EntryStatus::entry, entry};
  }
}

void close_part_reader(LogReader& reader) {
  const Platform& platform = *reader.pieces.platform;
  if (reader.read_buffer != nullptr) platform.release(platform.state, reader.read_buffer);
  reader.read_buffer = nullptr;
}

void close_log_reader(LogReader& reader) {
  close_part_reader(reader);
  const Platform& platform = *reader.pieces.platform;
  platform.close_file(platform.state, reader.pieces.file);
}

}  // namespace callsum
