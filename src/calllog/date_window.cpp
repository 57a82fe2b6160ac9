/*
 * Turns the dates given for --from and --to into a half-open range of points and places log dates
 * in it. A part that was not given stays 0, which sorts before any numbered month or day, so a
 * parsed date already marks the start of its period. Callers must check `valid` first, since
 * later_than and window_of do not look at it.
 */
#include "calllog/date_window.h"

#include "calllog/text_words.h"

namespace callsum {

namespace {

// The first and the last real day of the period a given date names.
DatePoint first_day(const GivenDate& given) {
  const DatePoint& d = given.date;
  return {d.year, d.month == 0 ? 1 : d.month, d.day == 0 ? 1 : d.day};
}

DatePoint last_day(const GivenDate& given) {
  const DatePoint& d = given.date;
  int month = d.month == 0 ? 12 : d.month;
  return {d.year, month, d.day == 0 ? days_in_month(d.year, month) : d.day};
}

// The start of the period after the one a given date names.
DatePoint next_period_start(const GivenDate& given) {
  DatePoint d = given.date;
  switch (given.precision) {
    case DatePrecision::year:
      return {d.year + 1, 0, 0};
    case DatePrecision::month:
      // December 1990 ends at (1991, 1, 0), so a log date 00/05/91 still falls before it.
      return d.month == 12 ? DatePoint{d.year + 1, 1, 0} : DatePoint{d.year, d.month + 1, 0};
    case DatePrecision::day:
      // The day after 1990-02-28 is (1990, 3, 1), which leaves 03/00/90 inside.
      if (d.day < days_in_month(d.year, d.month)) return {d.year, d.month, d.day + 1};
      return d.month == 12 ? DatePoint{d.year + 1, 1, 1} : DatePoint{d.year, d.month + 1, 1};
  }
  return d;  // not reached: every precision returns above
}

}  // namespace

GivenDate parse_given_date(const char* text, int first_year) {
  const GivenDate refused{false, DatePrecision::year, {0, 0, 0}};
  // Counting stops at 11, enough to tell a ten-character date from anything longer.
  int length = 0;
  while (length < 11 && text[length] != '\0') ++length;
  int year = digits_value(text, 4);
  const int first = years_start(first_year);
  if (length < 4 || year < first || year > first + 99) return refused;
  if (length == 4) return {true, DatePrecision::year, {year, 0, 0}};
  // Lengths 5 and 6 give -1 and are refused here; 8, 9 and 11 get past the month and fail at the
  // day.
  int month = text[4] == '-' && length >= 7 ? digits_value(text + 5, 2) : -1;
  if (month < 1 || month > 12) return refused;
  if (length == 7) return {true, DatePrecision::month, {year, month, 0}};
  int day = text[7] == '-' && length == 10 ? digits_value(text + 8, 2) : -1;
  if (day < 1 || day > days_in_month(year, month)) return refused;
  return {true, DatePrecision::day, {year, month, day}};
}

bool later_than(const GivenDate& from, const GivenDate& to) {
  return compare_points(first_day(from), last_day(to)) > 0;
}

DateWindow window_of(const GivenDate* from, const GivenDate* to) {
  DateWindow window{false, false, {0, 0, 0}, {0, 0, 0}};
  if (from != nullptr) {
    window.bounded_below = true;
    window.from = from->date;  // a given date stands for the start of its period
  }
  if (to != nullptr) {
    window.bounded_above = true;
    window.before = next_period_start(*to);
  }
  return window;
}

Placing place_date(const DateWindow& window, LogDate date) {
  if (!date.digits) return Placing::unplaced;
  const DatePoint point = date.point;
  if (window.bounded_below && compare_points(point, window.from) < 0) return Placing::outside;
  if (window.bounded_above && compare_points(point, window.before) >= 0) return Placing::outside;
  return Placing::inside;
}

}  // namespace callsum
