#include "report/shown_text.h"

#include <algorithm>

#include "calllog/entry_layout.h"
#include "report/call_time.h"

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

}  // namespace

YearText year_text(CallEntry first) {
  const char* year = year_of(first.text, first.date_index);
  return YearText{{'1', '9', year[0], year[1], '\0'}};
}

// A month outside 1 to 12 has no name: its characters are shown as they
// stand, and '00' shows as the empty name.
PeriodText period_text(const Summary& summary, CallEntry first) {
  PeriodText period{};
  std::size_t used = 0;
  const YearText year = year_text(first);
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
