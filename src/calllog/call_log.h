// The call log reader: which lines of a log are call entries, where their
// fields lie, and loading the accepted lines into memory in file order.
//
// A log line of a call (positions 0-based, d is the entry's date_offset):
//   0 .. d-2   name and number      d .. d+7    date mm/dd/yy
//   d+9 ..     on-line  hh:mm:ss    d+18 ..     off-line hh:mm:ss
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace callsum {

constexpr int MAX_ENTRIES = 8000;

// The longest piece of a line that is judged on its own.
constexpr int PIECE_LIMIT = 254;

// Which pieces are call entries: a piece (its carriage returns dropped)
// of SHORTEST_ENTRY characters or more, its line feed included, that
// holds no column heading and whose first '/' at DATE_SEARCH_START or
// later has a second '/' SECOND_SLASH_AT places on and the on-line
// time's ':' TIME_COLON_AT places on. The date begins DATE_BEFORE_SLASH
// places before that first '/'. recognise_entry is the judge; the
// filters in front of it (line_scan.h) keep to these constants.
constexpr int SHORTEST_ENTRY = 54;
constexpr int DATE_SEARCH_START = 46;
constexpr int SECOND_SLASH_AT = 3;
constexpr int TIME_COLON_AT = 9;
constexpr int DATE_BEFORE_SLASH = 2;

// Room for a piece as recognise_entry sees it: the date_offset byte, the
// piece and a terminator.
constexpr int PIECE_BUFFER_SIZE = 1 + PIECE_LIMIT + 1;

// One accepted line as it lies in the storage block: `at` points to its
// date_offset byte, which the text follows. A text ends at its line feed,
// or at a terminator where the piece had none.
struct CallEntry {
  const char* at;
};

inline int date_offset(CallEntry entry) { return static_cast<unsigned char>(entry.at[0]); }
inline const char* entry_text(CallEntry entry) { return entry.at + 1; }

struct EntryTable {
  CallEntry slots[MAX_ENTRIES];
};

// The dates (mm/dd/yy) of the first and last accepted entries in file
// order; empty texts when there are none.
struct LogSpan {
  char first_date[9];
  char last_date[9];
};

struct CallLog {
  char* block;          // the entries' text, back to back in file order
  EntryTable* table;    // the first `count` slots refer to the entries
  std::int16_t count;
  long left_out;        // entries found after the table was full
  LogSpan span;
};

enum class LoadResult { loaded, out_of_memory, read_failed };

// The judge's verdict on a text: its characters, a final line feed
// included, and whether it is an entry.
struct Judgement {
  int length;
  bool accepted;
};

// Judges the text that begins one byte after `entry` and ends at its
// terminator; when it accepts, writes the date_offset into entry[0].
Judgement recognise_entry(char* entry);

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
};

PieceReader make_piece_reader(const Platform& platform, PlatformFile* file, char* buffer,
                              std::size_t capacity);

enum class PieceResult { piece, end, failed };

// Reads the next piece into `text` (PIECE_LIMIT characters and a
// terminator). A character 0 in the piece ends the text kept of it.
PieceResult read_piece(PieceReader& reader, char* text);

// The number of characters of a stored text before its line feed or its
// terminator.
std::int16_t text_length(const char* text);

// Loads the call entries of an open log and closes it in every case. Only
// after `loaded` does `log` hold memory, which release_call_log frees.
LoadResult load_call_log(const Platform& platform, PlatformFile* log_file, CallLog& log);

void release_call_log(const Platform& platform, CallLog& log);

}  // namespace callsum
