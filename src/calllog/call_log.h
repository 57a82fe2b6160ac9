// The call log reader: the pieces of a log, which of them are call
// entries (entry_rule.h judges them), and which of those a run
// summarises, read one at a time in file order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calllog/date_window.h"
#include "calllog/entry_layout.h"
#include "calllog/entry_marks.h"
#include "calllog/entry_rule.h"
#include "platform/platform.h"

namespace callsum {

constexpr int MAX_ENTRIES = 8000;

// The longest piece of a line that is judged on its own.
constexpr int PIECE_LIMIT = 254;

// Room for a piece and its terminator.
constexpr int PIECE_BUFFER_SIZE = PIECE_LIMIT + 1;

// An accepted entry: its text, which goes on at least past the on-line
// time's ':' and ends at its line feed or a terminator, and the index of
// its date in the text. The bytes up to TIMES_END places past the date
// of an entry the reader hands out can be read, whatever they hold: the
// times are read a word at a time. That is at most ENTRY_READ_PAST bytes
// past the shortest text.
constexpr int ENTRY_READ_PAST = TIMES_END - (ON_LINE_AT + 3);

struct CallEntry {
  const char* text;
  int date_index;
};

// The dates (mm/dd/yy) of the first and last entries read in file order,
// empty texts when there are none; and the earliest and latest real
// calendar dates among them, year 0 when none is real or they are not
// wanted.
struct LogSpan {
  char first_date[DATE_LENGTH + 1];
  char last_date[DATE_LENGTH + 1];
  DatePoint earliest = {0, 0, 0};
  DatePoint latest = {0, 0, 0};
};

inline bool has_real_dates(const LogSpan& span) { return span.earliest.year != 0; }

// Takes the real dates of `more`, read after those of `span`, into the
// earliest and latest of `span`.
void widen_real_dates(LogSpan& span, const LogSpan& more);

// Splits a log into pieces the way the loader reads it: carriage returns
// dropped, Ctrl-Z ending the text, a piece ending after its line feed or
// at PIECE_LIMIT characters.
struct PieceReader {
  const Platform* platform;
  PlatformFile* file;
  char* buffer;
  std::size_t capacity;
  std::size_t position;
  std::size_t filled;
  bool ended;     // Ctrl-Z met, or the file's end
  bool failed;    // a read error
  bool mid_line;  // the last piece ended without its line feed
  // A part of a regular file is read from where it begins with
  // read_file_at, and the bytes' places in the file are known.
  bool positional;
  std::uint64_t next_read;  // where the next read begins
  std::uint64_t buffer_at;  // where the buffer's first byte stands
  std::uint64_t ctrl_z_at;  // where the Ctrl-Z met stands; NO_PLACE without one
};

constexpr std::uint64_t NO_PLACE = UINT64_MAX;

PieceReader make_piece_reader(const Platform& platform, PlatformFile* file, char* buffer,
                              std::size_t capacity);

// The same, reading with read_file_at from byte `at` of the file on.
PieceReader make_part_reader(const Platform& platform, PlatformFile* file, char* buffer,
                             std::size_t capacity, std::uint64_t at);

enum class PieceResult { piece, end, failed };

// Reads the next piece into `text` (PIECE_LIMIT characters and a
// terminator). A character 0 in the piece ends the text kept of it.
PieceResult read_piece(PieceReader& reader, char* text);

// The number of characters of a stored text before its line feed or its
// terminator.
std::int16_t text_length(const char* text);

struct NameMatch;  // name_match.h

// Which entries a reader hands out: those of the names matched, inside
// the window, of a real calendar date where only those are asked for,
// and, unless every one is asked for, only the first MAX_ENTRIES of
// them; how their two-digit years are read (log_date.h); and whether the
// span of their real dates is wanted, which the text report and CSV do
// not show.
struct EntrySelection {
  DateWindow window;
  bool every_entry;
  const NameMatch* names = nullptr;  // null: every name; else kept while entries are read
  int first_year = NO_FIRST_YEAR;
  bool real_dates = false;
  bool real_dates_only = false;
};

// What a reader has met so far, of the names matched. Counts are 64 bits
// on every host.
struct LogTally {
  std::int64_t taken;     // entries handed out
  std::int64_t left_out;  // inside the window, after the first MAX_ENTRIES
  std::int64_t unplaced;  // left out by a window or for want of a real date: their dates cannot
                          // be placed
  LogSpan span;           // the dates of the entries handed out
};

// Reads the entries of an open log one at a time, in file order: the
// whole log, or the lines of a part of a regular file that begin in it.
struct LogReader {
  EntrySelection selection;
  std::uint64_t part_end;       // lines that begin here or later are another part's; NO_PLACE: none
  std::uint64_t first_line_at;  // where the part's first line begins; NO_PLACE: it has none
                                // (where its first reads failed, where they stood)
  char* read_buffer;            // reserved; null when the small buffer serves instead
  PieceReader pieces;
  LogTally tally;
  bool after_entry;  // the last piece judged was an entry
  // The ranks (take_into_span) of the span's earliest and latest real
  // dates, where the years are read as 19yy and it has them.
  std::uint64_t span_ranks[2];
  LineScanner scan_line;
  // Each buffer is followed by LINE_SCAN_SLACK bytes, which the line scan
  // may read past the bytes it is given.
  char small_buffer[PIECE_BUFFER_SIZE + LINE_SCAN_SLACK];
  // The current piece, where it is read piece by piece rather than
  // judged in the buffer (take_whole_line).
  char piece[PIECE_BUFFER_SIZE + ENTRY_READ_PAST];
};

// Readies `reader` for the open log `file`. The read buffer is a
// convenience: when it cannot be reserved, a small one gives the same
// entries.
void open_log_reader(LogReader& reader, const Platform& platform, PlatformFile* file,
                     EntrySelection selection);

enum class EntryStatus { entry, end, failed };

// The next entry handed out, which stays in place until the next call;
// `failed` on a read error, after which nothing read counts.
struct NextEntry {
  EntryStatus status;
  CallEntry entry;
};

NextEntry next_entry(LogReader& reader);

// Readies `reader` for the lines of the regular file `file` that begin
// from byte `from` up to `to`, the part's end; `first` is the first byte
// of the log, where a line begins. The file stays open.
void open_part_reader(LogReader& reader, const Platform& platform, PlatformFile* file,
                      EntrySelection selection, std::uint64_t first, std::uint64_t from,
                      std::uint64_t to);

// Releases the read buffer and closes the log.
void close_log_reader(LogReader& reader);

// Releases the read buffer of a part's reader.
void close_part_reader(LogReader& reader);

}  // namespace callsum
