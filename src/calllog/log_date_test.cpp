/*
 * Checks how two-digit years become full ones, which dates are real, and where a date falls in its
 * week, year and quarter. Tables hold the edge cases with known answers; the last test then walks
 * the calendar one day at a time, keeping its own counters beside the functions. DatePoint has no
 * == of its own, so dates are compared through compare_points.
 */
#include "calllog/log_date.h"

#include <gtest/gtest.h>

#include <string>

namespace callsum {
namespace {

struct YearCase {
  const char* chars;
  int first_year;
  int full;
};

// From 1980, "79" first gives 1900 + 79 = 1979, which lies before the start, so 100 is added:
// 2079. "80" gives 1980 and stays. A blank, a letter or a minus sign gives -1, never a shorter or
// negative number.
TEST(FullYear, IsTheYearOfTheHundredFromTheFirstYearThatEndsInTheDigits) {
  const YearCase cases[] = {
      {"87", NO_FIRST_YEAR, 1987}, {"00", NO_FIRST_YEAR, 1900},
      {"99", NO_FIRST_YEAR, 1999}, {"80", 1980, 1980},
      {"99", 1980, 1999},          {"00", 1980, 2000},
      {"79", 1980, 2079},          {"49", 1950, 2049},
      {"50", 1950, 1950},          {"00", 1900, 1900},
      {"99", 1900, 1999},          {"00", 2000, 2000},
      {"99", 2000, 2099},          {"87", 1988, 2087},
      {"88", 1988, 1988},          {" 7", 1980, -1},
      {"8A", NO_FIRST_YEAR, -1},   {"-1", 1950, -1},
  };
  for (const YearCase& c : cases) {
    SCOPED_TRACE(std::string(c.chars) + " from " + std::to_string(c.first_year));
    EXPECT_EQ(full_year(c.chars, c.first_year), c.full);
  }
}

struct RealCase {
  DatePoint date;
  bool real;
};

// The years 1900, 2000 and 2100 separate the century rule from the rule of 400. Months 0 and 13
// must be refused before the month's length is looked up, since 13 lies past the end of
// MONTH_DAYS.
TEST(IsRealDate, TakesTheMonthsAndDaysOfTheCalendar) {
  const RealCase cases[] = {
      {{1987, 1, 31}, true},  {{1987, 4, 31}, false}, {{1987, 12, 31}, true},
      {{1987, 13, 1}, false}, {{1987, 0, 1}, false},  {{1987, 1, 0}, false},
      {{1988, 2, 29}, true},  {{1987, 2, 29}, false}, {{1900, 2, 29}, false},
      {{2000, 2, 29}, true},  {{2100, 2, 29}, false}, {{2004, 2, 30}, false},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" +
                 std::to_string(c.date.day));
    EXPECT_EQ(is_real_date(c.date), c.real);
  }
}

struct LogDateCase {
  const char* date;
  int first_year;
  bool digits;
  DatePoint point;  // when of digits
};

// Only the digits are judged: "13/00/79" is read as month 13 and day 0, and other separators pass.
// ':' is 0x3a, whose high half is 3 until 6 is added, and '/' is 0x2f, so each fails a different
// half of all_digits. Every date here has the eight characters that are read as one word.
TEST(ReadLogDate, ReadsTheSixDigitsWithTheYearInFull) {
  const LogDateCase cases[] = {
      {"02/29/00", NO_FIRST_YEAR, true, {1900, 2, 29}},
      {"02/29/00", 1980, true, {2000, 2, 29}},
      {"13/00/79", 1980, true, {2079, 13, 0}},
      {"12/31/99", 2000, true, {2099, 12, 31}},
      {" 1/01/90", NO_FIRST_YEAR, false, {}},
      {"01/0a/90", 1980, false, {}},
      {"01/01/9 ", 1980, false, {}},
      // Beside the digits: ':' and '/', and the bytes of the high half.
      {"1:/01/90", 1980, false, {}},
      {"01//1/90", NO_FIRST_YEAR, false, {}},
      {"01/01/9\xb9", 1980, false, {}},
      {"\xf0"
       "1/01/90",
       1980,
       false,
       {}},
      {"09x30-88", NO_FIRST_YEAR, true, {1988, 9, 30}},
  };
  for (const LogDateCase& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " from " + std::to_string(c.first_year));
    const LogDate date = read_log_date(c.date, c.first_year);
    ASSERT_EQ(date.digits, c.digits);
    // A refused date carries -1 in all three fields, not the table's empty point, so its point is
    // not compared.
    if (!c.digits) continue;
    EXPECT_EQ(compare_points(date.point, c.point), 0)
        << date.point.year << "-" << date.point.month << "-" << date.point.day;
  }
}

struct WeekCase {
  DatePoint date;
  int day_of_week;
  IsoWeek week;
  DatePoint monday;
};

// For January 2, 2005, a Sunday, (2 - 6 + 9) / 7 is 0, so the week is the last of 2004, the 53rd.
// For December 29, 1986, a Monday, (363 - 0 + 9) / 7 is 53, but 1986 has 52 weeks, so it is week 1
// of 1987.
TEST(IsoWeek, IsNumberedInTheYearOfItsThursday) {
  const WeekCase cases[] = {
      {{1986, 12, 29}, 0, {1987, 1}, {1986, 12, 29}},
      {{1987, 1, 4}, 6, {1987, 1}, {1986, 12, 29}},
      {{1987, 3, 5}, 3, {1987, 10}, {1987, 3, 2}},
      {{1900, 1, 1}, 0, {1900, 1}, {1900, 1, 1}},
      {{2000, 1, 1}, 5, {1999, 52}, {1999, 12, 27}},
      {{2004, 12, 31}, 4, {2004, 53}, {2004, 12, 27}},
      {{2005, 1, 2}, 6, {2004, 53}, {2004, 12, 27}},
      {{2008, 12, 31}, 2, {2009, 1}, {2008, 12, 29}},
      {{1988, 2, 29}, 0, {1988, 9}, {1988, 2, 29}},
      {{2099, 12, 31}, 3, {2099, 53}, {2099, 12, 28}},
  };
  for (const WeekCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" +
                 std::to_string(c.date.day));
    EXPECT_EQ(day_of_week(c.date), c.day_of_week);
    const IsoWeek week = iso_week(c.date);
    EXPECT_EQ(week.year, c.week.year);
    EXPECT_EQ(week.week, c.week.week);
    EXPECT_EQ(compare_points(monday_of(c.date), c.monday), 0);
  }
}

// Day by day over the years any first year reads: the day of the week
// goes round, and a new week, numbered one more or 1 of the next year,
// begins on each Monday, which is its Monday.
TEST(IsoWeek, GoesOnDayByDay) {
  DatePoint date{1899, 12, 25};  // a Monday
  int day = 0;
  // December 25 of a common year: 334 days before the month, plus 25.
  int year_day = 359;
  IsoWeek week{1899, 52};
  DatePoint monday = date;
  while (date.year < 2101) {
    SCOPED_TRACE(std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
                 std::to_string(date.day));
    ASSERT_EQ(day_of_week(date), day);
    ASSERT_EQ(day_of_year(date), year_day);
    const IsoWeek shown = iso_week(date);
    // The first day is a Monday too, but its week is already the expected one and has no week
    // before it to follow.
    if (day == 0 && compare_points(date, {1899, 12, 25}) != 0) {
      // A year may only turn after week 52 or 53, so a numbering that starts again too soon fails
      // here.
      const bool next_year = shown.year == week.year + 1 && shown.week == 1 && week.week >= 52;
      ASSERT_TRUE(next_year || (shown.year == week.year && shown.week == week.week + 1));
      week = shown;
      monday = date;
    }
    // From Tuesday to Sunday these still hold Monday's values, so a week that changes before the
    // next Monday fails.
    ASSERT_EQ(shown.year, week.year);
    ASSERT_EQ(shown.week, week.week);
    ASSERT_EQ(compare_points(monday_of(date), monday), 0);
    ASSERT_EQ(quarter_of(date), (date.month + 2) / 3);
    day = (day + 1) % 7;
    ++year_day;
    // The walk relies on days_in_month, but year_day is counted apart from it: a wrong month
    // length would disagree with day_of_year soon after.
    if (++date.day > days_in_month(date.year, date.month)) {
      date.day = 1;
      if (++date.month > 12) {
        // The month is 13 at this point and must be reset before the next round looks up its
        // length.
        date = {date.year + 1, 1, 1};
        year_day = 1;
      }
    }
  }
}

}  // namespace
}  // namespace callsum
