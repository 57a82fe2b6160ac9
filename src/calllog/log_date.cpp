#include "calllog/log_date.h"

#include "calllog/entry_layout.h"
#include "calllog/text_words.h"

namespace callsum {

int compare_points(DatePoint a, DatePoint b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

int full_year(const char* year, int first_year) {
  const int digits = digits_value(year, 2);
  if (digits < 0) return -1;
  const int start = years_start(first_year);
  return start + (digits - start % 100 + 100) % 100;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  constexpr int DAYS[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : DAYS[month];
}

bool is_real_date(DatePoint date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= days_in_month(date.year, date.month);
}

int day_of_year(DatePoint date) {
  int day = date.day;
  for (int month = 1; month < date.month; ++month) day += days_in_month(date.year, month);
  return day;
}

// The days from Monday, January 1 of the year 1 (as the calendar of today
// counts back) to the date are its day of the week, counted in sevens.
int day_of_week(DatePoint date) {
  const int before = date.year - 1;
  const int days = 365 * before + before / 4 - before / 100 + before / 400 + day_of_year(date) - 1;
  return days % 7;
}

namespace {

// A year has 53 weeks when it begins on a Thursday, or on a Wednesday in
// a leap year: then its last Thursday is its 53rd.
int weeks_in_year(int year) {
  const int first = day_of_week({year, 1, 1});
  return first == 3 || (first == 2 && is_leap_year(year)) ? 53 : 52;
}

}  // namespace

IsoWeek iso_week(DatePoint date) {
  // The week's Thursday is day_of_year - day_of_week + 3 of the year.
  const int week = (day_of_year(date) - day_of_week(date) + 9) / 7;
  if (week < 1) return {date.year - 1, weeks_in_year(date.year - 1)};
  if (week > weeks_in_year(date.year)) return {date.year + 1, 1};
  return {date.year, week};
}

DatePoint monday_of(DatePoint date) {
  for (int back = day_of_week(date); back > 0; --back) {
    if (--date.day > 0) continue;
    if (--date.month == 0) {
      --date.year;
      date.month = 12;
    }
    date.day = days_in_month(date.year, date.month);
  }
  return date;
}

LogDate read_log_date(const char* date, int first_year) {
  const int month = digits_value(date + MONTH_AT, 2);
  const int day = digits_value(date + DAY_AT, 2);
  const int year = full_year(date + YEAR_AT, first_year);
  return {month >= 0 && day >= 0 && year >= 0, {year, month, day}};
}

}  // namespace callsum
