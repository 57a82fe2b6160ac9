#include "calllog/log_date.h"

namespace callsum {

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

}  // namespace callsum
