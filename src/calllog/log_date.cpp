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

LogDate read_log_date(const char* date, int first_year) {
  const int month = digits_value(date + MONTH_AT, 2);
  const int day = digits_value(date + DAY_AT, 2);
  const int year = full_year(date + YEAR_AT, first_year);
  return {month >= 0 && day >= 0 && year >= 0, {year, month, day}};
}

}  // namespace callsum
