// The log's dates, mm/dd/yy: the full year its two-digit year stands
// for, and whether it is a real calendar date. The window, the report's
// periods and the span of real dates all read them here.
#pragma once

namespace callsum {

// A year, month and day, compared in that order.
struct DatePoint {
  int year;
  int month;
  int day;
};

int compare_points(DatePoint a, DatePoint b);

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
int full_year(const char* year, int first_year);

bool is_leap_year(int year);
int days_in_month(int year, int month);  // month 1 to 12

// Month 1 to 12 and a day that month has in that year.
bool is_real_date(DatePoint date);

// The calendar of real dates, as the summaries by day, week and quarter
// place them: the day of the year, 1 to 366; the day of the week, 0 for
// Monday to 6 for Sunday; the ISO 8601 week, numbered in the year its
// Thursday lies in (which may be the year before or after the date's);
// the Monday of that week; the quarter, 1 to 4.
int day_of_year(DatePoint date);
int day_of_week(DatePoint date);

struct IsoWeek {
  int year;
  int week;  // 1 to 53
};

IsoWeek iso_week(DatePoint date);
DatePoint monday_of(DatePoint date);
inline int quarter_of(DatePoint date) { return (date.month - 1) / 3 + 1; }

// A log date read as numbers, the year in full; `digits` is false unless
// its six places of digits are all digits (its month and day unchecked).
struct LogDate {
  bool digits;
  DatePoint point;
};

LogDate read_log_date(const char* date, int first_year);

}  // namespace callsum
