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

TEST(ReadLogDate, ReadsTheSixDigitsWithTheYearInFull) {
  const LogDateCase cases[] = {
      {"02/29/00", NO_FIRST_YEAR, true, {1900, 2, 29}},
      {"02/29/00", 1980, true, {2000, 2, 29}},
      {"13/00/79", 1980, true, {2079, 13, 0}},
      {"12/31/99", 2000, true, {2099, 12, 31}},
      {" 1/01/90", NO_FIRST_YEAR, false, {}},
      {"01/0a/90", 1980, false, {}},
      {"01/01/9 ", 1980, false, {}},
  };
  for (const LogDateCase& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " from " + std::to_string(c.first_year));
    const LogDate date = read_log_date(c.date, c.first_year);
    ASSERT_EQ(date.digits, c.digits);
    if (!c.digits) continue;
    EXPECT_EQ(compare_points(date.point, c.point), 0)
        << date.point.year << "-" << date.point.month << "-" << date.point.day;
  }
}

}  // namespace
}  // namespace callsum
