// A window of dates: the entries of a stretch of the log, from a date on,
// up to a date, or both. Dates are given as YYYY, YYYY-MM or YYYY-MM-DD
// and compared with a log date mm/dd/yy as the numbers (its full year,
// mm, dd), year first; the log's month and day are not checked.
#pragma once

#include <cstdint>

#include "calllog/log_date.h"

namespace callsum {

// The start of a year is (year, 0, 0) and of a month (year, month, 0), so
// that a log date with month or day 00 falls into the period it names.
enum class DatePrecision { year, month, day };

// A date as given on the command line.
struct GivenDate {
  bool valid;  // false: not one of the three forms, or no real date of the log's years
  DatePrecision precision;
  DatePoint date;  // month and day 0 where the precision does not give them
};

// The date `text` gives, valid only in the hundred years the log's years
// stand for with `first_year` (log_date.h).
GivenDate parse_given_date(const char* text, int first_year);

// True when --from `from` begins after the last day of --to `to`.
bool later_than(const GivenDate& from, const GivenDate& to);

// Entries at or after `from` (when bounded below) and before `before`
// (when bounded above).
struct DateWindow {
  bool bounded_below;
  bool bounded_above;
  DatePoint from;
  DatePoint before;
};

inline bool is_bounded(const DateWindow& window) {
  return window.bounded_below || window.bounded_above;
}

DateWindow window_of(const GivenDate* from, const GivenDate* to);

enum class Placing { inside, outside, unplaced };

// Where a log date falls: unplaced unless its six places of digits are
// all digits.
Placing place_date(const DateWindow& window, LogDate date);

}  // namespace callsum
