/*
 * Checks date windows from the text of a given date to the placing of a log date. Tables of cases
 * fix which texts parse_given_date takes, where place_date puts dates near a bound, and when
 * later_than holds. A last test draws random periods and log dates and checks that neighbouring
 * windows share none and lose none. Windows are made with parse_given_date and window_of
 * throughout, so a fault in parsing can show up in the placing tests too.
 */
#include "calllog/date_window.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace callsum {
namespace {

// For a refused text only `valid` is compared; precision and date are left empty.
struct GivenCase {
  const char* text;
  bool valid;
  DatePrecision precision;
  DatePoint date;
};

TEST(ParseGivenDate, TakesRealDatesOf1900To1999InThreeForms) {
  // Each refused text breaks one rule: a year outside 1900 to 1999, a day its month lacks, a part
  // with too few or too many digits, or a character that is no digit, such as the letter O in the
  // fourth place of one of them. 1900 is no leap year, being divisible by 100 but not by 400,
  // while 1996 is one.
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
    GivenDate given = parse_given_date(c.text);
    ASSERT_EQ(given.valid, c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(given.precision, c.precision);
    EXPECT_EQ(given.date.year, c.date.year);
    EXPECT_EQ(given.date.month, c.date.month);
    EXPECT_EQ(given.date.day, c.date.day);
  }
}

struct PlaceCase {
  const char* from;  // null: not bounded below
  const char* to;    // null: not bounded above
  const char* date;  // mm/dd/yy
  Placing placing;
};

TEST(PlaceDate, ComparesTheLogDateAsNumbersYearFirst) {
  // Impossible dates show that only the numbers count. Up to 1990 the bound is (1991, 0, 0), so
  // 99/99/90 is inside. Up to 1990-02 it is (1990, 3, 0): 02/30/90 is inside and 03/00/90 outside.
  // Up to 1990-02-28 it is (1990, 3, 1), which lets 03/00/90 in. A space, letter or sign in a
  // digit's place leaves the date unplaced.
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
    GivenDate from = c.from ? parse_given_date(c.from) : GivenDate{};
    GivenDate to = c.to ? parse_given_date(c.to) : GivenDate{};
    // A null pointer, not an empty GivenDate, is what leaves a side open.
    DateWindow window = window_of(c.from ? &from : nullptr, c.to ? &to : nullptr);
    EXPECT_EQ(place_date(window, c.date), c.placing);
  }
}

TEST(LaterThan, ComparesTheFirstDayOfFromWithTheLastDayOfTo) {
  auto later = [](const char* from, const char* to) {
    return later_than(parse_given_date(from), parse_given_date(to));
  };
  // A period is not later than a day within it, nor a day later than its own period: 1990-05-31 is
  // compared with the last day of 1990-05, which is the same day.
  EXPECT_FALSE(later("1990", "1990"));
  EXPECT_FALSE(later("1990-05-01", "1990-05"));
  EXPECT_FALSE(later("1990-05-31", "1990-05"));
  EXPECT_FALSE(later("1996-02", "1996-02-29"));
  EXPECT_TRUE(later("1990-06", "1990-05-31"));
  EXPECT_TRUE(later("1990-05-02", "1990-05-01"));
  EXPECT_TRUE(later("1991", "1990-12-31"));
}

// `value` must be 0 to 99, or the first character is no digit.
std::string two_places(int value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

// --to D and --from the next year, month or day of the same precision
// part every placeable date: exactly one of the two holds it.
TEST(DateWindow, ToAndFromTheNextPeriodSplitTheLogInTwo) {
  // The fixed seed gives the same dates on every run, so a failure can be repeated.
  std::mt19937 random{1990};
  for (int round = 0; round < 2000; ++round) {
    // Ends at 1998, because the following year must still be one that parse_given_date takes.
    int year = 1900 + static_cast<int>(random() % 99);
    int month = 1 + static_cast<int>(random() % 12);
    // Ends at 27, so the next day is at most 28 and exists in every month; no carry into the next
    // month is needed.
    int day = 1 + static_cast<int>(random() % 27);
    std::string y = std::to_string(year);
    std::string m = y + "-" + two_places(month);
    std::string d = m + "-" + two_places(day);
    std::string next_y = std::to_string(year + 1);
    std::string next_m = month == 12 ? next_y + "-01" : y + "-" + two_places(month + 1);
    std::string next_d = m + "-" + two_places(day + 1);
    const std::string pairs[3][2] = {{y, next_y}, {m, next_m}, {d, next_d}};
    for (const auto& pair : pairs) {
      GivenDate to = parse_given_date(pair[0].c_str());
      GivenDate from = parse_given_date(pair[1].c_str());
      ASSERT_TRUE(to.valid && from.valid) << pair[0] << " " << pair[1];
      DateWindow before = window_of(nullptr, &to);
      DateWindow after = window_of(&from, nullptr);
      // Each field runs from 00 to 99, months and days that do not exist included, as the split
      // has to hold for them too.
      std::string date = two_places(static_cast<int>(random() % 100)) + "/" +
                         two_places(static_cast<int>(random() % 100)) + "/" +
                         two_places(static_cast<int>(random() % 100));
      SCOPED_TRACE(pair[0] + " | " + pair[1] + " for " + date);
      // The two answers must differ: equal ones would mean that the date is in both windows or in
      // neither.
      ASSERT_NE(place_date(before, date.c_str()) == Placing::inside,
                place_date(after, date.c_str()) == Placing::inside);
    }
  }
}

}  // namespace
}  // namespace callsum
