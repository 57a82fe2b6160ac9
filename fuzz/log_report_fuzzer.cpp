// Fuzzes whole runs on arbitrary log bytes. Each input is taken as a log
// and summarised in all three ways through the in-memory platform; every
// report must keep its layout, account for every entry loaded, and stay
// the same when the log is changed in ways that must not matter: CR LF
// line ends, a Ctrl-Z and anything after it, lines too short to be
// calls, and reading it as a pipe in small pieces. The CSV form of each
// report must hold a row for every total line, with the same figures.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "calllog/call_log.h"
#include "console/dialogue.h"
#include "console/run.h"
#include "csv_reader.h"
#include "fake_platform.h"
#include "log_entries.h"
#include "report/summary_report.h"
#include "test_texts.h"

namespace callsum {
namespace {

const char LOG_NAME[] = "calls.log";
const char REPORT_NAME[] = "report.txt";
const char TYPE_LETTERS[] = {'C', 'Y', 'M'};
constexpr std::size_t NAME_COLUMN = 46;
constexpr char CTRL_Z = 26;

void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

struct Feeding {
  std::size_t read_chunk;  // bytes a read gives at most
  bool as_pipe;            // the log has no size
};

constexpr Feeding WHOLE_FILE = {SIZE_MAX, false};

struct Run {
  int status;
  std::string console;
  std::string report;
};

Run run_on(const std::string& log, char type, Feeding feeding) {
  FakeHost fake;
  fake.files[LOG_NAME] = log;
  fake.read_chunk = feeding.read_chunk;
  fake.size_reads_zero = feeding.as_pipe;
  Platform platform = fake.platform();
  const char letter[2] = {type, '\0'};
  const char* const argv[] = {"callsum", LOG_NAME, letter, REPORT_NAME};
  int status = run_callsum(4, argv, platform);
  require(fake.reserved_bytes == 0 && fake.blocks.empty(), "every block is released");
  require(fake.open_files == 0, "every file is closed");
  return Run{status, fake.console, fake.files[REPORT_NAME]};
}

// The entries the loader accepts from the log, which must be those that
// judging every piece in full finds, read whole or in small pieces.
std::vector<std::string> entries_loaded(const std::string& log) {
  std::vector<std::string> entries;
  require(load_entries(log, SIZE_MAX, entries), "a log in memory loads");
  std::vector<std::string> every_piece = entries_of_every_piece(log);
  if (every_piece.size() > MAX_ENTRIES) every_piece.resize(MAX_ENTRIES);
  require(entries == every_piece,
          "passing over lines finds the entries that judging every piece finds");
  std::vector<std::string> in_pieces;
  const std::size_t chunk = log.empty() ? 1 : 1 + static_cast<unsigned char>(log[log.size() - 1]) % 37;
  require(load_entries(log, chunk, in_pieces) && in_pieces == entries,
          "reads of any size find the same entries");
  return entries;
}

// --- Reading a report back

// The figures of one total line.
struct TotalLine {
  long long calls;
  long long not_logged;
  long long seconds;
  std::string total;  // without its padding
};

struct Totals {
  long calls = 0;
  long not_logged = 0;
  long long seconds = 0;
  int sections = 0;
  std::vector<TotalLine> lines;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A number printed right-aligned in `width` places, optionally signed.
bool read_number(const std::string& field, std::size_t width, long long& value) {
  if (field.size() < width) return false;
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i > 0 && field.size() != width) return false;  // padded, yet wider
  bool negative = i < field.size() && field[i] == '-';
  if (negative) ++i;
  if (i == field.size()) return false;
  value = 0;
  for (; i < field.size(); ++i) {
    if (!is_digit(field[i])) return false;
    value = value * 10 + (field[i] - '0');
  }
  if (negative) value = -value;
  return true;
}

// Minutes or seconds as "%02d" prints them: 00 to 59, or -1 to -59.
bool read_sixty(const std::string& field, long long& value) {
  if (!read_number(field, 2, value) || value <= -60 || value >= 60) return false;
  return field[0] != ' ';
}

// NAME(46)  CALLS(5)   H(3+):MM:SS   NOT LOGGED(5)
void read_total_line(const std::string& line, Totals& totals) {
  require(line.size() >= NAME_COLUMN + 2 + 5 + 3 + 9 + 3 + 5, "a total line is long enough");
  require(line.compare(NAME_COLUMN, 2, "  ") == 0, "two blanks follow the name column");
  require(line.compare(NAME_COLUMN + 7, 3, "   ") == 0, "three blanks follow CALLS");
  require(line.compare(line.size() - 8, 3, "   ") == 0, "three blanks precede NOT LOGGED");
  long long calls = 0;
  long long not_logged = 0;
  require(read_number(line.substr(NAME_COLUMN + 2, 5), 5, calls), "CALLS is a number");
  require(read_number(line.substr(line.size() - 5), 5, not_logged), "NOT LOGGED is a number");
  require(calls >= 1 && not_logged >= 0 && not_logged <= calls, "0 <= NOT LOGGED <= CALLS");

  const std::string total = line.substr(NAME_COLUMN + 10, line.size() - 8 - NAME_COLUMN - 10);
  std::size_t first = total.find(':');
  std::size_t second = total.find(':', first + 1);
  require(first != std::string::npos && second != std::string::npos &&
              total.find(':', second + 1) == std::string::npos,
          "TOTAL is hours:minutes:seconds");
  long long hours = 0;
  long long minutes = 0;
  long long seconds = 0;
  require(read_number(total.substr(0, first), 3, hours), "the hours are a number");
  require(read_sixty(total.substr(first + 1, second - first - 1), minutes) &&
              read_sixty(total.substr(second + 1), seconds),
          "minutes and seconds have two places");
  require((hours >= 0 && minutes >= 0 && seconds >= 0) ||
              (hours <= 0 && minutes <= 0 && seconds <= 0),
          "the parts of TOTAL share their sign");
  totals.calls += static_cast<long>(calls);
  totals.not_logged += static_cast<long>(not_logged);
  totals.seconds += hours * 3600 + minutes * 60 + seconds;
  totals.lines.push_back(TotalLine{calls, not_logged, hours * 3600 + minutes * 60 + seconds,
                                   total.substr(total.find_first_not_of(' '))});
}

const char* const MONTH_NAMES[] = {"",     "January", "February",  "March",   "April",
                                   "May",  "June",    "July",      "August",  "September",
                                   "October", "November", "December"};

bool is_month_shown(const std::string& month) {
  if (month.size() == 2) return true;  // a month without a name, as it stands
  for (const char* name : MONTH_NAMES) {
    if (month == name) return true;
  }
  return false;
}

bool is_date(const std::string& text, std::size_t at) {
  return text.size() >= at + 8 && text[at + 2] == '/' && text[at + 5] == '/';
}

void check_period(const std::string& period, SummaryType type, std::string& previous_year) {
  if (type == SummaryType::Combined) {
    require(period.size() == 25 && period.compare(0, 5, "from ") == 0 && is_date(period, 5) &&
                period.compare(13, 4, " to ") == 0 && is_date(period, 17),
            "a combined heading names two dates");
    return;
  }
  std::size_t size = period.size();
  require(size >= 8 && period.compare(0, 4, "for ") == 0 &&
              period.compare(size - 4, 2, "19") == 0,
          "a section is for a year of the century 19");
  std::string year = period.substr(size - 2);
  int order = previous_year.empty() ? -1 : std::memcmp(previous_year.data(), year.data(), 2);
  if (type == SummaryType::ByYear) {
    require(size == 8, "a year heading holds the year only");
    require(order < 0, "years come in order, each once");
  } else {
    require(order <= 0, "the months of a year come together");
    require(period.compare(size - 6, 2, ", ") == 0 && is_month_shown(period.substr(4, size - 10)),
            "a month heading names the month or shows it as it stands");
  }
  previous_year = year;
}

std::vector<std::string> lines_of(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find("\r\n", start);
    require(end != std::string::npos, "every report line ends in CR LF");
    lines.push_back(report.substr(start, end - start));
    require(lines.back().find_first_of("\r\n") == std::string::npos, "no stray line break");
    start = end + 2;
  }
  return lines;
}

const std::string HEADING = "Summary of Telvane call log ";
const std::string COLUMN_HEADS =
    "NAME                                 NUMBER     CALLS      TOTAL    NOT LOGGED";

// Checks the report's shape line by line and adds up its total lines.
Totals read_report(const std::string& report, SummaryType type) {
  require(report.find('\0') == std::string::npos, "no character 0 in a report");
  std::vector<std::string> lines = lines_of(report);
  Totals totals;
  std::string previous_year;
  std::size_t i = 0;
  while (i < lines.size()) {
    // Two line breaks before every later section, then the empty first line.
    std::size_t blank = totals.sections == 0 ? 1 : 3;
    for (std::size_t b = 0; b < blank; ++b, ++i) {
      require(i < lines.size() && lines[i].empty(), "sections begin with empty lines");
    }
    require(i + 2 < lines.size() && lines[i].compare(0, HEADING.size(), HEADING) == 0,
            "a section heading follows");
    check_period(lines[i].substr(HEADING.size()), type, previous_year);
    require(lines[i + 1].empty() && lines[i + 2] == COLUMN_HEADS, "the column heads follow");
    i += 3;
    std::size_t first_total = i;
    for (; i < lines.size() && !lines[i].empty(); ++i) read_total_line(lines[i], totals);
    require(i > first_total, "a section has total lines");
    ++totals.sections;
  }
  require(type != SummaryType::Combined || totals.sections <= 1, "combined is one section");
  return totals;
}

// --- The CSV form

// The CSV report of the log, written from the entries the loader gives.
std::string csv_of(const std::string& log, SummaryType type) {
  FakeHost fake;
  fake.files[LOG_NAME] = log;
  Platform platform = fake.platform();
  CallLog loaded{};
  PlatformFile* file = platform.open_for_reading(platform.state, LOG_NAME).file;
  require(load_call_log(platform, file, loaded) == LoadResult::loaded, "a log in memory loads");
  sort_entries(*loaded.table, loaded.count, type);
  require(write_summary(platform, platform.create_for_writing(platform.state, REPORT_NAME), loaded,
                        type, ReportFormat::csv),
          "a CSV report in memory is written");
  release_call_log(platform, loaded);
  require(fake.reserved_bytes == 0 && fake.open_files == 0, "the CSV run leaves nothing behind");
  return fake.files[REPORT_NAME];
}

bool is_integer(const std::string& field) {
  std::size_t digits = !field.empty() && field[0] == '-' ? 1 : 0;
  return field.size() > digits &&
         field.find_first_not_of("0123456789", digits) == std::string::npos;
}

// Checks the CSV report against the text report's total lines, row by
// row, and gives the sum of its seconds.
long long check_csv(const std::string& csv, const Totals& text, long loaded) {
  const std::optional<std::vector<CsvRow>> rows = read_csv(csv);
  require(rows.has_value(), "the CSV report is RFC 4180 CSV with CR LF rows");
  require(!rows->empty() && (*rows)[0] == CsvRow{"year", "month", "name", "calls", "seconds",
                                                 "total", "not_logged"},
          "the CSV report begins with its header");
  require(rows->size() == text.lines.size() + 1, "a CSV row for every total line");
  long calls = 0;
  long long seconds = 0;
  for (std::size_t i = 1; i < rows->size(); ++i) {
    const CsvRow& row = (*rows)[i];
    const TotalLine& line = text.lines[i - 1];
    require(row.size() == 7, "a CSV row has seven fields");
    require(is_integer(row[3]) && is_integer(row[4]) && is_integer(row[6]),
            "calls, seconds and not_logged are plain integers");
    const long long row_calls = std::atoll(row[3].c_str());
    const long long row_not_logged = std::atoll(row[6].c_str());
    require(row_not_logged >= 0 && row_not_logged <= row_calls, "not_logged never exceeds calls");
    require(row_calls == line.calls && row_not_logged == line.not_logged &&
                std::atoll(row[4].c_str()) == line.seconds && unguarded(row[5]) == line.total,
            "a CSV row has the figures of its total line");
    calls += static_cast<long>(row_calls);
    seconds += std::atoll(row[4].c_str());
  }
  require(calls == loaded, "the CSV calls add up to the entries loaded");
  return seconds;
}

// --- Changes to a log that must not change its report

std::string short_line_from(const std::string& log) {
  std::string line = log.substr(0, 52);
  for (char& c : line) {
    if (c == '\n' || c == CTRL_Z) c = '/';
  }
  return line + "\n";
}

// The log with a line too short to be a call before its first line and
// after every line feed.
std::string with_short_lines(const std::string& log) {
  const std::string line = short_line_from(log);
  std::string changed = line;
  for (char c : log) {
    changed += c;
    if (c == '\n') changed += line;
  }
  return changed;
}

struct Reports {
  Run runs[3];
};

Reports reports_of(const std::string& log, Feeding feeding) {
  Reports reports{};
  for (int t = 0; t < 3; ++t) reports.runs[t] = run_on(log, TYPE_LETTERS[t], feeding);
  return reports;
}

void require_same(const Reports& a, const Reports& b, const char* property) {
  for (int t = 0; t < 3; ++t) {
    require(a.runs[t].status == b.runs[t].status && a.runs[t].report == b.runs[t].report &&
                a.runs[t].console == b.runs[t].console,
            property);
  }
}

void check_log(const std::string& log) {
  const Reports reports = reports_of(log, WHOLE_FILE);
  const long loaded = static_cast<long>(entries_loaded(log).size());
  Totals totals[3];
  for (int t = 0; t < 3; ++t) {
    const Run& run = reports.runs[t];
    require(run.status == 0, "a log in memory is summarised");
    totals[t] = read_report(run.report, static_cast<SummaryType>(t));
    require(totals[t].calls == loaded, "the calls printed add up to the entries loaded");
    require(loaded == 0 ? run.report.empty() : totals[t].sections >= 1, "entries make sections");
  }
  for (int t = 1; t < 3; ++t) {
    require(totals[t].not_logged == totals[0].not_logged && totals[t].seconds == totals[0].seconds,
            "every kind of summary adds up to the same totals");
  }
  long long csv_seconds[3];
  for (int t = 0; t < 3; ++t) {
    csv_seconds[t] = check_csv(csv_of(log, static_cast<SummaryType>(t)), totals[t], loaded);
  }
  require(csv_seconds[1] == csv_seconds[0] && csv_seconds[2] == csv_seconds[0],
          "the CSV seconds add up to the same for every kind of summary");

  require_same(reports, reports_of(with_cr_lf(log), WHOLE_FILE), "CR LF line ends change nothing");
  require_same(reports, reports_of(log + CTRL_Z + log, WHOLE_FILE),
               "a Ctrl-Z and what follows it change nothing");
  std::size_t ctrl_z = log.find(CTRL_Z);
  if (ctrl_z != std::string::npos) {
    require_same(reports, reports_of(log.substr(0, ctrl_z), WHOLE_FILE),
                 "the text ends at the first Ctrl-Z");
  }
  require_same(reports, reports_of(with_short_lines(log), WHOLE_FILE),
               "lines shorter than 54 characters change nothing");
  const std::size_t chunk = log.empty() ? 1 : 1 + static_cast<unsigned char>(log[0]) % 61;
  require_same(reports, reports_of(log, Feeding{chunk, true}),
               "a pipe read in small pieces gives the same report");
}

}  // namespace
}  // namespace callsum

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  callsum::check_log(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
