#include "report/text_report.h"

#include <algorithm>
#include <cstring>

#include "calllog/entry_layout.h"
#include "report/cp437.h"
#include "report/shown_text.h"

namespace callsum {

namespace {

constexpr int NAME_COLUMN = 46;

// Room for a total line: the name column, in UTF-8 too, and the widest
// figures.
constexpr std::size_t TOTAL_LINE_ROOM =
    CP437_UTF8_ROOM * NAME_COLUMN + 2 + 2 * NUMBER_ROOM + DURATION_ROOM + 16;

const char COLUMN_HEADS[] =
    "\nNAME                                 NUMBER"
    "     CALLS      TOTAL    NOT LOGGED\n";

// The word before the period in a section's heading.
const char* period_word(SummaryType type) {
  switch (type) {
    case SummaryType::Combined:
      return "from ";
    case SummaryType::ByYear:
    case SummaryType::ByMonth:
    case SummaryType::ByDay:
    case SummaryType::ByWeek:
    case SummaryType::ByQuarter:
      return "for ";
  }
  return "";  // not reached: every type returns above
}

}  // namespace

void write_section_header(Report& report, const Summary& summary, CallEntry first) {
  report_text(report, "\nSummary of Telvane call log ");
  report_text(report, period_word(summary.type));
  const PeriodText period = period_text(summary, first);
  report_log_text(report, period.text, std::strlen(period.text));
  report_text(report, "\n");
  report_text(report, COLUMN_HEADS);
}

namespace {

// The name column and the two blanks after it. As the bytes stand, the
// column is copied whole, which every entry fills, and the blanks put
// over what follows a shorter name part. In UTF-8 each byte of the name
// part is one character of the column, so that it keeps its width on a
// terminal.
char* put_name_column(const Report& report, char* at, CallEntry first) {
  const int shown = std::clamp(name_length(first.date_index), 0, NAME_COLUMN);
  if (report.log_text == LogText::utf8) {
    at = put_cp437_text(at, first.text, static_cast<std::size_t>(shown));
    return std::fill_n(at, NAME_COLUMN + 2 - shown, ' ');
  }
  std::memcpy(at, first.text, NAME_COLUMN);
  std::fill(at + shown, at + NAME_COLUMN + 2, ' ');
  return at + NAME_COLUMN + 2;
}

}  // namespace

void write_total_line(Report& report, const ReportRun& run) {
  char* at = put_name_column(report, report_room(report, TOTAL_LINE_ROOM), run.first);
  at = put_number(at, run.calls, 5);
  at = std::fill_n(at, 3, ' ');
  at = put_duration(at, run.seconds, 3);
  at = std::fill_n(at, 3, ' ');
  at = put_number(at, run.not_logged, 5);
  report_end(report, put_line_end(at));
}

// The first section opens the report; a later one follows two line
// breaks. A section's lines stop at the most it writes.
void write_text_report(Report& report, const Summary& summary) {
  for (std::size_t s = 0; s < summary.section_count; ++s) {
    const ReportSection& section = summary.sections[s];
    if (s > 0) report_text(report, "\n\n");
    write_section_header(report, summary, summary.runs[section.first_run].first);
    for (std::size_t r = 0, shown = shown_run_count(summary, section); r < shown; ++r) {
      write_total_line(report, summary.runs[section.first_run + r]);
    }
  }
}

}  // namespace callsum
