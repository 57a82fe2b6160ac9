// The log's dates, mm/dd/yy: the full year its two-digit year stands
// for, and whether it is a real calendar date; and the calendar of real
// dates. The window, the report's periods and the span of real dates all
// read them here, every entry's date where a summary places it by date:
// so the reading and the checks are inline.
#pragma once

#include "calllog/entry_layout.h"
#include "calllog/text_words.h"

namespace callsum {

// A year, month and day, compared in that order.
struct DatePoint {
  int year;
  int month;
  int day;
};

inline int compare_points(DatePoint a, DatePoint b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

// The first of the hundred years the log's two-digit years stand for, as
// --first-year gives it, from EARLIEST_FIRST_YEAR to LATEST_FIRST_YEAR;
// NO_FIRST_YEAR when none is given: then yy stands for 19yy, as it
// always did.
constexpr int NO_FIRST_YEAR = 0;
constexpr int EARLIEST_FIRST_YEAR = 1900;
constexpr int LATEST_FIRST_YEAR = 2000;

// The hundred years the two digits stand for begin here.
inline int years_start(int first_year) {
  return first_year == NO_FIRST_YEAR ? EARLIEST_FIRST_YEAR : first_year;
}

// The one year from years_start(first_year) to 99 years later that ends
// in the two digits of `year` (two characters of the log); -1 unless both
// are digits.
inline int full_year(const char* year, int first_year) {
  const int digits = digits_value(year, 2);
  if (digits < 0) return -1;
  const int start = years_start(first_year);
  const int full = start - start % 100 + digits;
  return full < start ? full + 100 : full;
}

inline bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The days of each month, 1 to 12, in a year that is no leap year, and
// the days of the months before it. (A table inside a function would be
// built anew on the stack at every call.)
inline constexpr int MONTH_DAYS[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
inline constexpr int DAYS_BEFORE_MONTH[13] = {0,   0,   31,  59,  90,  120, 151,
                                              181, 212, 243, 273, 304, 334};

// Month 1 to 12.
inline int days_in_month(int year, int month) {
  return month == 2 && is_leap_year(year) ? 29 : MONTH_DAYS[month];
}

// Month 1 to 12 and a day that month has in that year.
inline bool is_real_date(DatePoint date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= days_in_month(date.year, date.month);
}

// A log date read as numbers, the year in full; `digits` is false unless
// its six places of digits are all digits (its month and day unchecked).
struct LogDate {
  bool digits;
  DatePoint point;
};

// The date's eight characters are read as one word, the first in the
// lowest byte: its six places of digits are those of DIGIT_PLACES.
inline LogDate read_log_date(const char* date, int first_year) {
  static_assert(MONTH_AT == 0 && DAY_AT == 3 && YEAR_AT == 6, "mm/dd/yy");
  constexpr std::uint64_t DIGIT_PLACES = 0xffff00ffff00ffffu;
  const std::uint64_t word = low_first_word(date);
  if (!all_digits(word, DIGIT_PLACES)) return {false, {-1, -1, -1}};
  const int start = years_start(first_year);
  const int year = start - start % 100 + digit_pair(word, YEAR_AT);
  return {true,
          {year < start ? year + 100 : year, digit_pair(word, MONTH_AT), digit_pair(word, DAY_AT)}};
}

// The calendar of real dates, as the summaries by day, week and quarter
// place them: the day of the year, 1 to 366; the days from Monday,
// January 1 of the year 1, as today's calendar counts back, so that
// every seventh is a Monday; the day of the week, 0 for Monday to 6 for
// Sunday; the ISO 8601 week, numbered in the year its Thursday lies in
// (which may be the year before or after the date's); the Monday of that
// week; the quarter, 1 to 4.
inline int day_of_year(DatePoint date) {
  return DAYS_BEFORE_MONTH[date.month] + date.day +
         (date.month > 2 && is_leap_year(date.year) ? 1 : 0);
}

inline int day_number(DatePoint date) {
  const int before = date.year - 1;
  return 365 * before + before / 4 - before / 100 + before / 400 + day_of_year(date) - 1;
}

inline int day_of_week(DatePoint date) { return day_number(date) % 7; }

struct IsoWeek {
  int year;
  int week;  // 1 to 53
};

IsoWeek iso_week(DatePoint date);
DatePoint monday_of(DatePoint date);
inline int quarter_of(DatePoint date) { return (date.month - 1) / 3 + 1; }

}  // namespace callsum
