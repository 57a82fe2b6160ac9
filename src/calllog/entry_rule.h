// Which pieces of a log are call entries, and where their dates lie: the
// rule the reader judges each piece by, and the constants the scans in
// front of it (line_scan.h, entry_marks.h) keep to. entry_layout.h has
// the fields around the date.
#pragma once

#include <cstdint>

#include "calllog/entry_layout.h"

namespace callsum {

// Which pieces are call entries: a piece (its carriage returns dropped)
// of SHORTEST_ENTRY characters or more, its line feed included, that
// holds no column heading and whose first '/' at DATE_SEARCH_START or
// later has a second '/' SECOND_SLASH_AT places on and the on-line
// time's ':' TIME_COLON_AT places on. The date begins DATE_BEFORE_SLASH
// places before that first '/'. recognise_entry is the judge; the
// filters in front of it keep to these constants.
constexpr int SHORTEST_ENTRY = 54;
constexpr int DATE_SEARCH_START = 46;
// The '/' after the month, the one after the day and the ':' after the
// on-line time's hours, as entry_layout.h places them.
constexpr int DATE_BEFORE_SLASH = MONTH_AT + 2;
constexpr int SECOND_SLASH_AT = DAY_AT + 2 - DATE_BEFORE_SLASH;
constexpr int TIME_COLON_AT = ON_LINE_AT + 2 - DATE_BEFORE_SLASH;

// The log's own column heading line holds this mark: a piece that holds
// it is no entry. The line scan looks for three of its letters at their
// places in it together, HEADING_REACH the farthest.
constexpr char HEADING_MARK[] = "ONLINE  OFFLINE  ELAPSED";
constexpr int HEADING_LETTERS[] = {0, 8, 17};
constexpr int HEADING_REACH = HEADING_LETTERS[2];

// The judge's verdict on a text: its characters, a final line feed
// included, whether it is an entry and, when it is, its date's index.
// Eight bytes, which the compilers return in one register; with a 32-bit
// index gcc returned it through memory, and a run of every call on one
// processor took 4 to 5% longer.
struct Judgement {
  int length;
  bool accepted;
  std::int16_t date_index;
};

// Judges `text`, a piece ended by its terminator.
Judgement recognise_entry(const char* text);

// The same, for a piece of `length` characters that holds no NUL, with
// or without a terminator after them, where the heading's mark may begin
// at `heading` at the earliest.
Judgement recognise_entry(const char* text, int length, int heading);

}  // namespace callsum
