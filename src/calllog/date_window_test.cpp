/*
 * Tests the parsing of given dates, the placing of log dates in a window and the order check
 * between --from and --to. Tables fix the edge cases, first with NO_FIRST_YEAR and then with a
 * first year, and placing_of takes a row through parsing, window_of and place_date. A random test
 * at the end checks that neighbouring periods leave no gap and no overlap.
 */
#include "calllog/date_window.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace callsum {
namespace {

// Refused rows leave precision and date empty, because the test stops at `valid` for them.
struct GivenCase {
  const char* text;
  bool valid;
  DatePrecision precision;
  DatePoint date;
};

TEST(ParseGivenDate, TakesRealDatesOf1900To1999InThreeForms) {
  // Refusals cover years just outside the range, days the month does not have, wrong lengths and
  // characters that are not digits; "199O" ends in the letter O. 1996 has a February 29, but 1900
  // does not, as a century year is a leap year only when 400 divides it.
  const GivenCase cases[] = {
      {"1990", true, DatePrecision::year, {1990, 0, 0}},
      {"1900", true, DatePrecision::year, {1900, 0, 0}},
      {"1999-12", true, DatePrecision::month, {1999, 12, 0}},
      {"1996-02-29", true, DatePrecision::day, {1996, 2, 29}},
      {"1990-01-31", true, DatePrecision::day, {1990, 1, 31}},
      {"1899", false, {}, {}},
      {"2000-01-01", false, {}, {}},
      {"1900-02-29", false, {}, {}},
      {"1990-02-29", false, {}, {}},
      {"1990-04-31", false, {}, {}},
      {"1990-00", false, {}, {}},
      {"1990-13", false, {}, {}},
      {"1990-01-00", false, {}, {}},
      {"1990-1", false, {}, {}},
      {"1990-01-1", false, {}, {}},
      {"1990-01-011", false, {}, {}},
      {"90", false, {}, {}},
      {"199O", false, {}, {}},
      {"1990-", false, {}, {}},
      {"1990--1", false, {}, {}},
      {"+990", false, {}, {}},
      {" 1990", false, {}, {}},
      {"", false, {}, {}},
  };
  for (const GivenCase& c : cases) {
    SCOPED_TRACE(c.text);
    GivenDate given = parse_given_date(c.text, NO_FIRST_YEAR);
    ASSERT_EQ(given.valid, c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(given.precision, c.precision);
    EXPECT_EQ(given.date.year, c.date.year);
    EXPECT_EQ(given.date.month, c.date.month);
    EXPECT_EQ(given.date.day, c.date.day);
  }
}

struct FirstYearCase {
  const char* text;
  int first_year;
  bool valid;
  int year;
};

// With a first year, the dates of its hundred years and no others.
TEST(ParseGivenDate, TakesTheHundredYearsFromTheFirstYear) {
  // A first year of 1980 covers 1980 to 2079, so 2079-12-31 is the last day taken and 2080 is
  // refused. 2000-02-29 is a real day, but without a first year it lies beyond 1999.
  const FirstYearCase cases[] = {
      {"2003", 1980, true, 2003},
      {"1980-01", 1980, true, 1980},
      {"2079-12-31", 1980, true, 2079},
      {"2080", 1980, false, 0},
      {"1979-12-31", 1980, false, 0},
      {"1999", 1900, true, 1999},
      {"2000", 1900, false, 0},
      {"2099-12", 2000, true, 2099},
      {"2000-02-29", 2000, true, 2000},
      {"2100-02-28", 2000, false, 0},
      {"2000-02-29", NO_FIRST_YEAR, false, 0},
  };
  for (const FirstYearCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.first_year));
    const GivenDate given = parse_given_date(c.text, c.first_year);
    ASSERT_EQ(given.valid, c.valid);
    if (c.valid) {
      EXPECT_EQ(given.date.year, c.year);
    }
  }
}

struct PlaceCase {
  const char* from;  // null: not bounded below
  const char* to;    // null: not bounded above
  const char* date;  // mm/dd/yy
  Placing placing;
};

// Both the given dates and the log date are read with the same first year, otherwise their full
// years could not be compared. An open side becomes a null pointer for window_of.
Placing placing_of(const PlaceCase& c, int first_year) {
  GivenDate from = c.from ? parse_given_date(c.from, first_year) : GivenDate{};
  GivenDate to = c.to ? parse_given_date(c.to, first_year) : GivenDate{};
  // window_of does not look at `valid`, so a mistyped row would otherwise be tested against a
  // window made from a refused date.
  EXPECT_TRUE((!c.from || from.valid) && (!c.to || to.valid));
  DateWindow window = window_of(c.from ? &from : nullptr, c.to ? &to : nullptr);
  return place_date(window, read_log_date(c.date, first_year));
}

TEST(PlaceDate, ComparesTheLogDateAsNumbersYearFirst) {
  // Month and day need not be real. 02/30/90 is inside --to 1990-02 because (1990, 2, 30) comes
  // before (1990, 3, 0), while 03/00/90 equals that bound and is outside.
  const PlaceCase cases[] = {
      {"1990", "1990", "01/01/90", Placing::inside},
      {"1990", "1990", "00/00/90", Placing::inside},
      {"1990", "1990", "99/99/90", Placing::inside},
      {"1990", "1990", "12/31/89", Placing::outside},
      {"1990", "1990", "01/01/91", Placing::outside},
      {nullptr, "1990-02", "02/30/90", Placing::inside},
      {nullptr, "1990-02", "03/00/90", Placing::outside},
      {"1990-03", nullptr, "03/00/90", Placing::inside},
      {"1990-03", nullptr, "02/99/90", Placing::outside},
      {nullptr, "1990-12", "13/01/90", Placing::inside},
      {nullptr, "1990-12", "00/05/91", Placing::inside},
      {"1991-01", nullptr, "00/05/91", Placing::outside},
      {nullptr, "1990-02-28", "02/29/90", Placing::inside},
      {nullptr, "1990-02-28", "03/00/90", Placing::inside},
      {nullptr, "1990-02-28", "03/01/90", Placing::outside},
      {"1990-03-01", nullptr, "03/01/90", Placing::inside},
      {nullptr, "1999", "12/31/99", Placing::inside},
      {"1900", nullptr, "01/01/00", Placing::inside},
      {"1990", nullptr, " 1/01/90", Placing::unplaced},
      {"1990", nullptr, "01/0a/90", Placing::unplaced},
      {"1990", nullptr, "01/01/9 ", Placing::unplaced},
      {nullptr, "1990", "-1/01/90", Placing::unplaced},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(std::string(c.from ? c.from : "-") + " " + (c.to ? c.to : "-") + " " + c.date);
    EXPECT_EQ(placing_of(c, NO_FIRST_YEAR), c.placing);
  }
}

// With a first year, the log's years compare as the full years they
// stand for: 00 comes after 99.
TEST(PlaceDate, ComparesTheFullYearOfTheFirstYear) {
  // From 1980 on, "79" is 2079 and "00" is 2000. That is why 01/01/00 is inside --from 1999 and
  // outside --to 1999.
  const PlaceCase cases[] = {
      {"2001", "2001-06", "01/01/01", Placing::inside},
      {"2001", "2001-06", "06/31/01", Placing::inside},
      {"2001", "2001-06", "07/00/01", Placing::outside},
      {"2001", "2001-06", "12/31/00", Placing::outside},
      {"1999", nullptr, "01/01/00", Placing::inside},
      {nullptr, "1999", "01/01/00", Placing::outside},
      {"1980", nullptr, "01/01/80", Placing::inside},
      {nullptr, "2079", "12/31/79", Placing::inside},
      {"2079", nullptr, "01/01/79", Placing::inside},
      {"2001", nullptr, "01/01/0 ", Placing::unplaced},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(std::string(c.from ? c.from : "-") + " " + (c.to ? c.to : "-") + " " + c.date);
    EXPECT_EQ(placing_of(c, 1980), c.placing);
  }
}

TEST(LaterThan, ComparesTheFirstDayOfFromWithTheLastDayOfTo) {
  auto later = [](const char* from, const char* to) {
    return later_than(parse_given_date(from, NO_FIRST_YEAR), parse_given_date(to, NO_FIRST_YEAR));
  };
  EXPECT_FALSE(later("1990", "1990"));
  EXPECT_FALSE(later("1990-05-01", "1990-05"));
  // Both sides come to May 31, and equal days are not later.
  EXPECT_FALSE(later("1990-05-31", "1990-05"));
  EXPECT_FALSE(later("1996-02", "1996-02-29"));
  // June 1 against May 31: one day apart is enough.
  EXPECT_TRUE(later("1990-06", "1990-05-31"));
  EXPECT_TRUE(later("1990-05-02", "1990-05-01"));
  EXPECT_TRUE(later("1991", "1990-12-31"));
}

// Works only for 0 to 99; a larger value would give a first character beyond '9'.
std::string two_places(int value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

// --to D and --from the next year, month or day of the same precision
// part every placeable date: exactly one of the two holds it.
TEST(DateWindow, ToAndFromTheNextPeriodSplitTheLogInTwo) {
  // A fixed seed gives the same rounds on each run, as the standard defines this generator's
  // sequence.
  std::mt19937 random{1990};
  for (int round = 0; round < 2000; ++round) {
    // Years stop at 1998 and days at 27, so the next year is at most 1999 and the next day at most
    // 28, which exists in each month. No pair is then refused by the parser.
    int year = 1900 + static_cast<int>(random() % 99);
    int month = 1 + static_cast<int>(random() % 12);
    int day = 1 + static_cast<int>(random() % 27);
    std::string y = std::to_string(year);
    std::string m = y + "-" + two_places(month);
    std::string d = m + "-" + two_places(day);
    std::string next_y = std::to_string(year + 1);
    // December has to carry into the next year; the other months only count up.
    std::string next_m = month == 12 ? next_y + "-01" : y + "-" + two_places(month + 1);
    std::string next_d = m + "-" + two_places(day + 1);
    const std::string pairs[3][2] = {{y, next_y}, {m, next_m}, {d, next_d}};
    for (const auto& pair : pairs) {
      GivenDate to = parse_given_date(pair[0].c_str(), NO_FIRST_YEAR);
      GivenDate from = parse_given_date(pair[1].c_str(), NO_FIRST_YEAR);
      ASSERT_TRUE(to.valid && from.valid) << pair[0] << " " << pair[1];
      DateWindow before = window_of(nullptr, &to);
      DateWindow after = window_of(&from, nullptr);
      // Each part is any number from 00 to 99, so many of these are no real dates, but all are
      // digits and can be placed.
      std::string date = two_places(static_cast<int>(random() % 100)) + "/" +
                         two_places(static_cast<int>(random() % 100)) + "/" +
                         two_places(static_cast<int>(random() % 100));
      SCOPED_TRACE(pair[0] + " | " + pair[1] + " for " + date);
      // Two unequal truth values mean that exactly one window holds the date. This works because
      // the end of the first window is the start of the second: --to 1990-12 stops before (1991,
      // 1, 0), where --from 1991-01 begins.
      ASSERT_NE(place_date(before, read_log_date(date.c_str(), NO_FIRST_YEAR)) == Placing::inside,
                place_date(after, read_log_date(date.c_str(), NO_FIRST_YEAR)) == Placing::inside);
    }
  }
}

}  // namespace
}  // namespace callsum
