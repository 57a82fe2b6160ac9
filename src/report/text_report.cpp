#include <algorithm>
#include <cstring>

#include "calllog/entry_layout.h"
#include "report/call_time.h"
#include "report/report_formats.h"

namespace callsum {

namespace {

constexpr int NAME_COLUMN = 46;

// Room for a total line: the name column and the widest figures.
constexpr std::size_t TOTAL_LINE_ROOM = NAME_COLUMN + 2 + 2 * NUMBER_ROOM + DURATION_ROOM + 16;

const char* const MONTH_NAMES[13] = {
    "",     "January", "February",  "March",   "April",    "May",      "June",
    "July", "August",  "September", "October", "November", "December",
};

const char COLUMN_HEADS[] =
    "\nNAME                                 NUMBER"
    "     CALLS      TOTAL    NOT LOGGED\n";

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

namespace {

// The word before the period in a section's heading.
const char* period_word(SummaryType type) {
  switch (type) {
    case SummaryType::Combined:
      return "from ";
    case SummaryType::ByYear:
    case SummaryType::ByMonth:
      return "for ";
  }
  return "";  // not reached: every type returns above
}

}  // namespace

void write_section_header(Report& report, const Summary& summary, CallEntry first) {
  report_text(report, "\nSummary of Telvane call log ");
  report_text(report, period_word(summary.type));
  report_text(report, period_text(summary, first).text);
  report_text(report, "\n");
  report_text(report, COLUMN_HEADS);
}

// The name column is copied whole, which every entry fills, and the
// blanks put over what follows a shorter name part.
void write_total_line(Report& report, const ReportRun& run) {
  char* at = report_room(report, TOTAL_LINE_ROOM);
  std::memcpy(at, run.first.text, NAME_COLUMN);
  for (int i = std::clamp(name_length(run.first.date_index), 0, NAME_COLUMN); i < NAME_COLUMN + 2;
       ++i) {
    at[i] = ' ';
  }
  at = put_number(at + NAME_COLUMN + 2, run.calls, 5);
  at = std::fill_n(at, 3, ' ');
  at = put_duration(at, run.seconds, 3);
  at = std::fill_n(at, 3, ' ');
  at = put_number(at, run.not_logged, 5);
  report_end(report, put_line_end(at));
}

// The first section opens the report; a later one follows two line breaks.
void write_text_report(Report& report, const Summary& summary) {
  for (std::size_t s = 0; s < summary.section_count; ++s) {
    const ReportSection& section = summary.sections[s];
    if (s > 0) report_text(report, "\n\n");
    write_section_header(report, summary, summary.runs[section.first_run].first);
    for (std::size_t r = 0; r < section.run_count; ++r) {
      // The runs' texts lie where their groups were read, in no order of
      // the report's: fetch the one eight lines on while this is written,
      // both ends of what is copied, as it may cross into a second cache
      // line.
      const std::size_t ahead = section.first_run + r + 8;
      if (ahead < summary.run_count) {
        __builtin_prefetch(summary.runs[ahead].first.text);
        __builtin_prefetch(summary.runs[ahead].first.text + NAME_COLUMN - 1);
      }
      write_total_line(report, summary.runs[section.first_run + r]);
    }
  }
}

}  // namespace callsum
