#include "report/shown_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "calllog/entry_layout.h"
#include "calllog/text_words.h"
#include "report/call_time.h"
#include "report/entry_order.h"
#include "report/report_output.h"

namespace callsum {

namespace {

const char* const MONTH_NAMES[13] = {
    "",     "January", "February",  "March",   "April",    "May",      "June",
    "July", "August",  "September", "October", "November", "December",
};

// Appends `piece` to the period, up to its first NUL as the report's
// text is written.
void add_to_period(PeriodText& period, std::size_t& used, const char* piece) {
  for (; *piece != '\0' && used < sizeof period.text - 1; ++piece) period.text[used++] = *piece;
  period.text[used] = '\0';
}

// Puts `value` (not negative) as `count` digits, with zeros in front.
char* put_digits(char* at, int value, int count) {
  for (int i = count - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
  return at + count;
}

char* put_iso_date(char* at, DatePoint date) {
  at = put_chars(put_digits(at, date.year, 4), "-");
  return put_digits(put_chars(put_digits(at, date.month, 2), "-"), date.day, 2);
}

// The ISO 8601 names of a day, its week and its quarter.
char* put_iso_week(char* at, DatePoint date) {
  const IsoWeek week = iso_week(date);
  return put_digits(put_chars(put_digits(at, week.year, 4), "-W"), week.week, 2);
}

char* put_iso_quarter(char* at, DatePoint date) {
  return put_digits(put_chars(put_digits(at, date.year, 4), "-Q"), quarter_of(date), 1);
}

// A section by day, week or quarter named from the real date of its first
// entry; none where that is no date, which the reader leaves out of these
// summaries.
IsoPeriod calendar_iso_period(CallEntry first, int first_year, char* (*put)(char*, DatePoint)) {
  IsoPeriod period{};
  const RealDate date = real_date_of(first, first_year);
  if (date.real) put(period.text, date.point);
  return period;
}

// "March 5, 1987".
void add_date(PeriodText& period, std::size_t& used, DatePoint date) {
  char day[4] = {};
  char year[8] = {};
  put_digits(day, date.day, date.day < 10 ? 1 : 2);
  put_digits(year, date.year, 4);
  for (const char* piece :
       std::initializer_list<const char*>{MONTH_NAMES[date.month], " ", day, ", ", year}) {
    add_to_period(period, used, piece);
  }
}

// The headings of a day, of its week, which is named by its Monday, and
// of its quarter, by its months.
void add_week(PeriodText& period, std::size_t& used, DatePoint date) {
  add_to_period(period, used, "the week of ");
  add_date(period, used, monday_of(date));
}

void add_quarter(PeriodText& period, std::size_t& used, DatePoint date) {
  const int quarter = quarter_of(date);
  char year[8] = {};
  put_digits(year, date.year, 4);
  for (const char* piece : std::initializer_list<const char*>{
           MONTH_NAMES[3 * quarter - 2], " to ", MONTH_NAMES[3 * quarter], ", ", year}) {
    add_to_period(period, used, piece);
  }
}

// The heading of a section by day, week or quarter, from the real date of
// its first entry; a date that is none, which the reader leaves out of
// these summaries, as it stands.
void add_calendar_period(PeriodText& period, std::size_t& used, CallEntry first, int first_year,
                         void (*add)(PeriodText&, std::size_t&, DatePoint)) {
  const RealDate date = real_date_of(first, first_year);
  if (date.real) {
    add(period, used, date.point);
    return;
  }
  char as_it_stands[DATE_LENGTH + 1] = {};
  std::copy_n(date_of(first.text, first.date_index), DATE_LENGTH, as_it_stands);
  add_to_period(period, used, as_it_stands);
}

}  // namespace

YearText year_text(CallEntry first, int first_year) {
  const char* year = year_of(first.text, first.date_index);
  const int full = first_year == NO_FIRST_YEAR ? -1 : full_year(year, first_year);
  YearText text{{'1', '9', year[0], year[1], '\0'}};
  if (full >= 0) put_digits(text.text, full, 4);
  return text;
}

IsoPeriod iso_period(PeriodRule rule, CallEntry first) {
  IsoPeriod period{};
  const int year = full_year(year_of(first.text, first.date_index), rule.first_year);
  const int month = digits_value(month_of(first.text, first.date_index), 2);
  switch (rule.type) {
    case SummaryType::Combined:
      break;
    case SummaryType::ByYear:
      if (year >= 0) put_digits(period.text, year, 4);
      break;
    case SummaryType::ByMonth:
      if (year >= 0 && month >= 1 && month <= 12) {
        put_digits(put_chars(put_digits(period.text, year, 4), "-"), month, 2);
      }
      break;
    case SummaryType::ByDay:
      return calendar_iso_period(first, rule.first_year, put_iso_date);
    case SummaryType::ByWeek:
      return calendar_iso_period(first, rule.first_year, put_iso_week);
    case SummaryType::ByQuarter:
      return calendar_iso_period(first, rule.first_year, put_iso_quarter);
  }
  return period;
}

IsoDate iso_date(DatePoint date) {
  IsoDate text{};
  put_iso_date(text.text, date);
  return text;
}

UnplacedText unplaced_text(std::int64_t count) {
  UnplacedText text{};
  std::snprintf(text.text, sizeof text.text,
                count == 1 ? "%lld call entry was left out: its date cannot be placed."
                           : "%lld call entries were left out: their dates cannot be placed.",
                static_cast<long long>(count));
  return text;
}

// A month outside 1 to 12 has no name: its characters are shown as they
// stand, and '00' shows as the empty name.
PeriodText period_text(const Summary& summary, CallEntry first) {
  PeriodText period{};
  std::size_t used = 0;
  const YearText year = year_text(first, summary.first_year);
  switch (summary.type) {
    case SummaryType::Combined:
      add_to_period(period, used, summary.span.first_date);
      add_to_period(period, used, " to ");
      add_to_period(period, used, summary.span.last_date);
      break;
    case SummaryType::ByYear:
      add_to_period(period, used, year.text);
      break;
    case SummaryType::ByMonth: {
      const char* month_chars = month_of(first.text, first.date_index);
      const int month = two_digit_value(month_chars).value;
      const char as_it_stands[3] = {month_chars[0], month_chars[1], '\0'};
      add_to_period(period, used, month >= 0 && month <= 12 ? MONTH_NAMES[month] : as_it_stands);
      add_to_period(period, used, ", ");
      add_to_period(period, used, year.text);
      break;
    }
    case SummaryType::ByDay:
      add_calendar_period(period, used, first, summary.first_year, add_date);
      break;
    case SummaryType::ByWeek:
      add_calendar_period(period, used, first, summary.first_year, add_week);
      break;
    case SummaryType::ByQuarter:
      add_calendar_period(period, used, first, summary.first_year, add_quarter);
      break;
  }
  return period;
}

std::size_t shown_name_size(CallEntry first) {
  auto length = static_cast<std::size_t>(std::max(name_length(first.date_index), 0));
  // The name part mostly ends in a row of blanks: eight at a time.
  const char BLANKS[] = "        ";
  constexpr std::size_t RUN = sizeof BLANKS - 1;
  while (length >= RUN && std::memcmp(first.text + length - RUN, BLANKS, RUN) == 0) length -= RUN;
  while (length > 0 && first.text[length - 1] == ' ') --length;
  return length;
}

}  // namespace callsum
