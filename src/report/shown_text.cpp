#include "report/shown_text.h"

#include <algorithm>
#include <cstdio>

#include "calllog/entry_layout.h"
#include "calllog/text_words.h"
#include "report/call_time.h"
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

}  // namespace

YearText year_text(CallEntry first, int first_year) {
  const char* year = year_of(first.text, first.date_index);
  const int full = first_year == NO_FIRST_YEAR ? -1 : full_year(year, first_year);
  YearText text{{'1', '9', year[0], year[1], '\0'}};
  if (full >= 0) put_digits(text.text, full, 4);
  return text;
}

IsoPeriod iso_period(const Summary& summary, CallEntry first) {
  IsoPeriod period{};
  const int year = full_year(year_of(first.text, first.date_index), summary.first_year);
  const int month = digits_value(month_of(first.text, first.date_index), 2);
  switch (summary.type) {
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
  }
  return period;
}

IsoDate iso_date(DatePoint date) {
  IsoDate text{};
  char* at = put_chars(put_digits(text.text, date.year, 4), "-");
  put_digits(put_chars(put_digits(at, date.month, 2), "-"), date.day, 2);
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
  }
  return period;
}

std::size_t shown_name_size(CallEntry first) {
  auto length = static_cast<std::size_t>(std::max(name_length(first.date_index), 0));
  while (length > 0 && first.text[length - 1] == ' ') --length;
  return length;
}

}  // namespace callsum
