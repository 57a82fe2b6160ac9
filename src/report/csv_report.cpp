#include "report/csv_report.h"

#include <algorithm>
#include <cstring>

#include "calllog/entry_layout.h"
#include "report/cp437.h"
#include "report/shown_text.h"

namespace callsum {

namespace {

// The summaries by year and month name their periods by the year and
// the month; those by day, week and quarter by one ISO 8601 period.
const char CSV_HEADER[] = "year,month,name,calls,seconds,total,not_logged\n";
const char CALENDAR_CSV_HEADER[] = "period,name,calls,seconds,total,not_logged\n";

// Room for a CSV row: every byte of the name part doubled or written in
// UTF-8 at most, and the other fields.
constexpr std::size_t CSV_ROW_ROOM =
    CP437_UTF8_ROOM * PIECE_BUFFER_SIZE + 3 * NUMBER_ROOM + 2 * DURATION_ROOM + 32;

// A CSV field as RFC 4180 writes it: in double quotes when it holds a
// comma or a double quote or begins with a blank, every double quote
// inside doubled; every other byte as put_log_text puts it. A `guarded`
// field that begins the way a spreadsheet formula does is quoted too,
// with an apostrophe put before it, so that a spreadsheet shows it as
// text.
char* put_csv_field(char* at, const char* bytes, std::size_t size, bool guarded, LogText log_text) {
  const char FORMULA_STARTS[] = "=+-@\t'";
  bool formula = guarded && size > 0 &&
                 std::memchr(FORMULA_STARTS, bytes[0], sizeof FORMULA_STARTS - 1) != nullptr;
  bool quoted = formula || (size > 0 && bytes[0] == ' ') ||
                std::memchr(bytes, ',', size) != nullptr ||
                std::memchr(bytes, '"', size) != nullptr;
  if (quoted) *at++ = '"';
  if (formula) *at++ = '\'';
  // Each double quote ends a stretch of the text, and a second follows it.
  for (const char* end = bytes + size; bytes < end;) {
    const auto* quote =
        static_cast<const char*>(std::memchr(bytes, '"', static_cast<std::size_t>(end - bytes)));
    const char* stop = quote == nullptr ? end : quote + 1;
    at = put_log_text(at, bytes, static_cast<std::size_t>(stop - bytes), log_text);
    if (quote != nullptr) *at++ = '"';
    bytes = stop;
  }
  if (quoted) *at++ = '"';
  return at;
}

// The period's fields: the year where the summary has one, the month
// where it is by month; the period by day, week or quarter.
char* put_period_fields(char* at, PeriodRule rule, CallEntry first, LogText log_text) {
  const YearText year = year_text(first, rule.first_year);
  switch (rule.type) {
    case SummaryType::Combined:
      return std::fill_n(at, 2, ',');
    case SummaryType::ByYear:
      at = put_csv_field(at, year.text, 4, false, log_text);
      return std::fill_n(at, 2, ',');
    case SummaryType::ByMonth:
      at = put_csv_field(at, year.text, 4, false, log_text);
      *at++ = ',';
      at = put_csv_field(at, month_of(first.text, first.date_index), 2, true, log_text);
      *at++ = ',';
      return at;
    case SummaryType::ByDay:
    case SummaryType::ByWeek:
    case SummaryType::ByQuarter:
      return put_chars(put_chars(at, iso_period(rule, first).text), ",");
  }
  return at;  // not reached: every type returns above
}

}  // namespace

// The whole name part without its end blanks, the figures, and TOTAL
// without its padding.
void write_csv_row(Report& report, PeriodRule rule, const ReportRun& run) {
  char* at = report_room(report, CSV_ROW_ROOM);
  at = put_period_fields(at, rule, run.first, report.log_text);
  at = put_csv_field(at, run.first.text, shown_name_size(run.first), true, report.log_text);
  *at++ = ',';
  at = put_number(at, run.calls, 0);
  *at++ = ',';
  at = put_number(at, run.seconds, 0);
  *at++ = ',';
  char total[DURATION_ROOM];
  const char* total_end = put_duration(total, run.seconds, 0);
  at = put_csv_field(at, total, static_cast<std::size_t>(total_end - total), true,
                     LogText::as_it_stands);
  *at++ = ',';
  at = put_number(at, run.not_logged, 0);
  report_end(report, put_line_end(at));
}

// A row for each total line of the text report.
void write_csv_report(Report& report, const Summary& summary) {
  report_text(report, places_by_real_date(summary.type) ? CALENDAR_CSV_HEADER : CSV_HEADER);
  for (std::size_t s = 0; s < summary.section_count; ++s) {
    const ReportSection& section = summary.sections[s];
    for (std::size_t r = 0, shown = shown_run_count(summary, section); r < shown; ++r) {
      write_csv_row(report, {summary.type, summary.first_year},
                    summary.runs[section.first_run + r]);
    }
  }
}

}  // namespace callsum
