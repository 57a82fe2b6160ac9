// The summary report: the ordering of the entries, their grouping into
// runs (one per name and number) and sections, the timing of each call,
// and the report file: the text with its headings and total lines, or the
// same totals as CSV.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calllog/call_log.h"
#include "platform/platform.h"
#include "report/report_format.h"
#include "report/summary_type.h"

namespace callsum {

// Negative, zero or positive as entry a orders before, with or after b.
int compare_entries(CallEntry a, CallEntry b, SummaryType type);

// Orders the first `count` slots of the table for the report, by
// compare_entries; entries that compare equal keep their order.
void sort_entries(EntryTable& table, std::int16_t count, SummaryType type);

// Reads a two-character field the way the standard text-to-integer
// conversion does; sets `bad` (never clears it) unless both characters
// are decimal digits.
int two_digit_value(const char* chars, bool& bad);

// The duration of one call in seconds; adds 1 to `not_logged` and gives 0
// when its times are unusable. `text` and `offset` are an accepted
// entry's text and date_offset: the text goes on past the on-line time's
// first ':'.
std::int32_t call_seconds(const char* text, std::int16_t& not_logged, int offset);

// The first entry of the current run: its text, which stays in place
// while the run is written, and its date_offset.
struct Representative {
  const char* text;
  int run_offset;
};

void set_representative(Representative& representative, const char* text, int offset);

// True when the entry with `text` and `entry_offset` begins a new run;
// sets `new_period` when it also begins a new section.
bool starts_new_run(const Representative& representative, const char* text, bool& new_period,
                    int entry_offset, SummaryType type);

// The report file being written. Output is gathered and written in
// blocks; the first failed write is remembered.
struct Report {
  const Platform* platform;
  PlatformFile* file;
  SummaryType type;
  ReportFormat format;
  const LogSpan* span;
  char buffer[32768];
  std::size_t used;
  bool failed;
};

// Room for `size` more bytes at the end of the buffer, which is written
// out first when it has less; the caller sets `used` past what it put.
char* report_room(Report& report, std::size_t size);

// Writes `text` with every "\n" as CR LF.
void report_text(Report& report, const char* text);

// Puts `value` at `at` as printf's "%*lld" puts it with `width`: right
// aligned, blanks in front. Gives the end.
char* put_number(char* at, std::int64_t value, int width);

// Puts a total time as "%*lld:%02d:%02d" puts its hours, minutes and
// seconds, `hours_width` wide, and gives the end. Each part of a negative
// total is negative: -3661 seconds are "-1:-1:-1".
char* put_duration(char* at, std::int64_t seconds, int hours_width);

void write_section_header(Report& report, const char* text, int offset);

// The total line of a run; `representative` holds at least the 46
// characters of the name column, as every call entry does.
void write_total_line(Report& report, const char* representative, std::int64_t total_seconds,
                      std::int16_t calls, std::int16_t not_logged, int offset);

// The CSV row of a run, for its total line in the text report: the year
// and the month where the summary has them, the whole name part without
// its end blanks, the figures, and TOTAL without its padding.
void write_csv_row(Report& report, const char* representative, std::int64_t total_seconds,
                   std::int16_t calls, std::int16_t not_logged, int offset);

// Writes the summary of the sorted table into `file`, a report open for
// writing, in `format` (CSV: a header row, then the rows), and closes it. False when a write or the closing
// failed: what was written is then no whole report.
bool write_summary(const Platform& platform, PlatformFile* file, const CallLog& log,
                   SummaryType type, ReportFormat format);

}  // namespace callsum
