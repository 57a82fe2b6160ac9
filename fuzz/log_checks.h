// What the log fuzz targets share: whole runs on a log through the
// in-memory platform, and the checks of the reports they give, read back
// line by line and row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "report/summary_type.h"

namespace callsum {

extern const char LOG_NAME[];
inline constexpr char TYPE_LETTERS[] = {'C', 'Y', 'M'};
// The summaries by day, week and quarter, which leave out the entries
// whose dates are no real dates.
inline constexpr char CALENDAR_LETTERS[] = {'D', 'W', 'Q'};
inline constexpr SummaryType CALENDAR_TYPES[] = {SummaryType::ByDay, SummaryType::ByWeek,
                                                 SummaryType::ByQuarter};
constexpr char CTRL_Z = 26;
constexpr std::size_t WHOLE_FILE = SIZE_MAX;

// Aborts the fuzzer, naming the property, unless it holds.
void require(bool holds, const char* property);

// The host a run has: how many processors, and the fewest bytes of a log
// it reads in a part of its own.
struct HostShape {
  int processors = 1;
  std::uint64_t smallest_part = SMALLEST_PART;
};

struct Run {
  int status;
  std::string console;
  std::string report;
  int tasks;  // the parts read at once; 0 for one pass
};

// A run with the options given, then the log, the type and the report;
// each read gives at most `read_chunk` bytes. Every block must be
// released and every file closed.
Run run_on(const std::string& log, char type, std::size_t read_chunk,
           std::vector<const char*> options = {}, HostShape shape = {});

// The entries the reader accepts from the log, which must be those that
// judging every piece in full finds, read whole or in small pieces.
std::vector<std::string> entries_loaded(const std::string& log);

// The log's entries as one load in memory gives them, and how many of
// them a text report without --all summarises: the first MAX_ENTRIES.
std::vector<std::string> entries_of(const std::string& log);
long kept_by_text_report(std::size_t entries);

// The figures of one total line.
struct TotalLine {
  long long calls;
  long long not_logged;
  long long seconds;
  std::string total;   // without its padding
  std::string period;  // by day, week or quarter: its section's, in ISO 8601
};

struct Totals {
  long calls = 0;
  long not_logged = 0;
  long long seconds = 0;
  int sections = 0;
  std::vector<TotalLine> lines;
};

// Checks a text report's shape line by line and adds up its total lines.
Totals read_report(const std::string& report, SummaryType type, int first_year = NO_FIRST_YEAR);

// The four formats of the log's report, written from one load; with the
// log's text in UTF-8 the text and the CSV must be their bytes'
// characters, and the JSON and the page the same.
struct Formats {
  std::string text;
  std::string csv;
  std::string json;
  std::string html;
};

Formats formats_of(const std::string& log, SummaryType type);

// Checks the CSV report of the summary `type` against the text report's
// total lines, row by row, and gives the sum of its seconds.
long long check_csv(const std::string& csv, const Totals& text, long loaded,
                    SummaryType type = SummaryType::Combined);

// Whether an entry as entries_loaded gives it holds a real calendar date
// of 19yy, as the calendar of the C++ library has it.
bool has_real_date(const std::string& entry);

// The JSON and the page agree with the text report's `rows` total lines
// and its `calls`; the page's tables end in `rest_rows` rows of other
// names in all.
void check_json_and_html(const Formats& formats, std::size_t rows, long calls,
                         std::size_t rest_rows = 0);

// The run of `type` with --sort and --top (both chosen by the log's
// bytes) in every format against the formats in name order, `plain`:
// each section's total lines stably sorted and cut, the CSV's rows
// those lines, JSON's rows those lines and its `rest` what was cut, the
// page's tables those lines and a row for what was cut, and the grand
// totals those of all `loaded` entries.
void check_sorted_and_cut(const std::string& log, const Formats& plain, SummaryType type,
                          long loaded);

// The log with a line too short to be a call before its first line and
// after every line feed.
std::string with_short_lines(const std::string& log);

struct Reports {
  Run runs[3];
};

// The runs of the three summaries.
Reports reports_of(const std::string& log, std::size_t read_chunk,
                   const std::vector<const char*>& options = {});

void require_same(const Reports& a, const Reports& b, const char* property);

// The number in the console's line on entries whose dates cannot be
// placed; 0 without the line.
long long unplaced_of(const std::string& console);

// The log of `entries` entries repeated past 8000 entries gives every
// call with --all and the first 8000 without in the text report, and
// every call in CSV, JSON and the page (for one input in 256).
void check_past_the_limit(const std::string& log, std::size_t entries, HostShape shape);

// --to a year and --from the next one part the entries between them in
// the summary TYPE_LETTERS[t], but for those whose dates cannot be placed.
void check_window_split(const std::string& log, long entries, int t, HostShape shape);

}  // namespace callsum
