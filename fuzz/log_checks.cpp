/*
 * Summarises logs held in memory and aborts as soon as a result breaks a stated property, which a
 * fuzzer sees as a crash. Reports come from whole command-line runs or from one load written in
 * four formats. The text report is parsed first into Totals, and those figures are then the
 * reference for the CSV, the JSON and the page. Further checks compare two runs that must agree,
 * or work out a sorted, cut, repeated or split result from a plain one. Each run has a FakeHost of
 * its own, and varying choices come from the log's bytes, so an input repeats its outcome.
 */
#include "log_checks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "calllog/call_log.h"
#include "console/run_callsum.h"
#include "csv_reader.h"
#include "fake_platform.h"
#include "log_entries.h"
#include "report/cp437.h"
#include "report/log_gathering.h"
#include "report/summary_report.h"
#include "report_fixture.h"
#include "test_texts.h"

namespace callsum {

const char LOG_NAME[] = "calls.log";

namespace {

const char REPORT_NAME[] = "report.txt";
// Width of the name column, from which the offsets of the other columns in a total line are
// counted.
constexpr std::size_t NAME_COLUMN = 46;

}  // namespace

// Unlike assert, this still checks when NDEBUG is defined. Callers also rely on it as a guard: the
// code after a require may index or cut strings on the strength of what it tested.
void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

// The pointers in `options` are handed on as they are, so the strings behind them must live until
// the run returns.
Run run_on(const std::string& log, char type, std::size_t read_chunk,
           std::vector<const char*> options, HostShape shape) {
  FakeHost fake;
  fake.files[LOG_NAME] = log;
  fake.read_chunk = read_chunk;
  fake.processors = shape.processors;
  fake.smallest_part = shape.smallest_part;
  Platform platform = fake.platform();
  // The arguments are C strings, so the single type letter needs a terminating zero of its own.
  const char letter[2] = {type, '\0'};
  std::vector<const char*> argv{"callsum"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {LOG_NAME, letter, REPORT_NAME});
  int status = run_callsum(static_cast<int>(argv.size()), argv.data(), platform);
  // Tested before the status is looked at, so a run that fails must clean up as fully as one that
  // succeeds.
  require(fake.reserved_bytes == 0 && fake.blocks.empty(), "every block is released");
  require(fake.open_files == 0, "every file is closed");
  // Looking up a report that was not created adds an empty string, so such a run gives an empty
  // report.
  return Run{status, fake.console, fake.files[REPORT_NAME], fake.tasks_run};
}

// The entries the reader accepts from the log, which must be those that
// judging every piece in full finds, read whole or in small pieces.
std::vector<std::string> entries_of(const std::string& log) {
  std::vector<std::string> entries;
  require(load_entries(log, SIZE_MAX, entries), "a log in memory loads");
  return entries;
}

// `long{MAX_ENTRIES}` gives both arguments of std::min the same type, which its template needs.
long kept_by_text_report(std::size_t entries) {
  return std::min(static_cast<long>(entries), long{MAX_ENTRIES});
}

// Loads the log twice and compares both results with an independent full judgement, so that
// neither skipping lines nor a call split between two reads can change what is found.
std::vector<std::string> entries_loaded(const std::string& log) {
  const std::vector<std::string> entries = entries_of(log);
  std::vector<std::string> every_piece = entries_of_every_piece(log);
  require(entries == every_piece,
          "passing over lines finds the entries that judging every piece finds");
  std::vector<std::string> in_pieces;
  // The last byte picks a read size from 1 to 37: a log ending in a line feed, byte 10, is read 11
  // bytes at a time. The added 1 keeps the size from being 0.
  const std::size_t chunk =
      log.empty() ? 1 : 1 + static_cast<unsigned char>(log[log.size() - 1]) % 37;
  require(load_entries(log, chunk, in_pieces) && in_pieces == entries,
          "reads of any size find the same entries");
  return entries;
}

// --- Reading a report back

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// A number printed right-aligned in `width` places, optionally signed.
bool read_number(const std::string& field, std::size_t width, long long& value) {
  if (field.size() < width) return false;
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i > 0 && field.size() != width) return false;  // padded, yet wider
  bool negative = i < field.size() && field[i] == '-';
  if (negative) ++i;
  // A field of blanks only, or a sign without digits, is no number.
  if (i == field.size()) return false;
  value = 0;
  for (; i < field.size(); ++i) {
    if (!is_ascii_digit(field[i])) return false;
    value = value * 10 + (field[i] - '0');
  }
  if (negative) value = -value;
  return true;
}

// Minutes or seconds as "%02d" prints them: 00 to 59, or -1 to -59.
bool read_sixty(const std::string& field, long long& value) {
  // read_number has to come first: it proves that the field has two characters, so `field[0]`
  // exists. It takes " 5" as padded, which the last test then refuses, as zero padding would have
  // printed "05".
  if (!read_number(field, 2, value) || value <= -60 || value >= 60) return false;
  return field[0] != ' ';
}

// NAME(46)  CALLS(5)   H(3+):MM:SS   NOT LOGGED(5)
void read_total_line(const std::string& line, Totals& totals) {
  // The sum is 73 characters, with 9 for the shortest TOTAL, such as "  1:02:03". The fixed
  // offsets below stay inside the line only because of this test.
  require(line.size() >= NAME_COLUMN + 2 + 5 + 3 + 9 + 3 + 5, "a total line is long enough");
  require(line.compare(NAME_COLUMN, 2, "  ") == 0, "two blanks follow the name column");
  require(line.compare(NAME_COLUMN + 7, 3, "   ") == 0, "three blanks follow CALLS");
  // The last 8 characters are three blanks and the five places of NOT LOGGED.
  require(line.compare(line.size() - 8, 3, "   ") == 0, "three blanks precede NOT LOGGED");
  long long calls = 0;
  long long not_logged = 0;
  require(read_number(line.substr(NAME_COLUMN + 2, 5), 5, calls), "CALLS is a number");
  require(read_number(line.substr(line.size() - 5), 5, not_logged), "NOT LOGGED is a number");
  require(calls >= 1 && not_logged >= 0 && not_logged <= calls, "0 <= NOT LOGGED <= CALLS");

  // TOTAL begins at 46 + 10 = 56 and stops 8 characters before the end; in a line of 73 characters
  // that leaves 73 - 8 - 56 = 9.
  const std::string total = line.substr(NAME_COLUMN + 10, line.size() - 8 - NAME_COLUMN - 10);
  // Without any colon `first` is npos and `first + 1` wraps to 0, so the second search finds
  // nothing either and the check below fails cleanly.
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
  // A negative total carries its sign in each part that is not zero: -3723 seconds reads "
  // -1:-2:-3", which adds up to -3600 - 120 - 3. Mixed signs would add up to some other number
  // without being noticed.
  require(
      (hours >= 0 && minutes >= 0 && seconds >= 0) || (hours <= 0 && minutes <= 0 && seconds <= 0),
      "the parts of TOTAL share their sign");
  totals.calls += static_cast<long>(calls);
  totals.not_logged += static_cast<long>(not_logged);
  totals.seconds += hours * 3600 + minutes * 60 + seconds;
  // The total is also kept as text without padding, because check_csv compares it with the CSV's
  // own total field. The period stays empty here; read_report fills it in where the type has one.
  totals.lines.push_back(TotalLine{calls, not_logged, hours * 3600 + minutes * 60 + seconds,
                                   total.substr(total.find_first_not_of(' ')), ""});
}

// The empty first name makes a month's number its index.
const char* const MONTH_NAMES[] = {"",        "January",  "February", "March",  "April",
                                   "May",     "June",     "July",     "August", "September",
                                   "October", "November", "December"};

// The shortest month name has three letters, so a text of two characters can't be confused with a
// name.
bool is_month_shown(const std::string& month) {
  if (month.size() == 2) return true;  // a month without a name, as it stands
  for (const char* name : MONTH_NAMES) {
    if (month == name) return true;
  }
  return false;
}

// Looks at the two slashes only, since a log's date may hold other characters than digits. The
// size is tested first, which keeps both indexes in range.
bool is_date(const std::string& text, std::size_t at) {
  return text.size() >= at + 8 && text[at + 2] == '/' && text[at + 5] == '/';
}

// Where a heading's year stands in the order of the years: as its two
// characters after "19"; with a first year, its full year of two digits
// first, then the others after "19" by their characters.
std::string year_place(const std::string& year, int first_year) {
  // Without a first year only the last two characters differ, so "1987" gives "87".
  if (first_year == NO_FIRST_YEAR) {
    require(year.compare(0, 2, "19") == 0, "a section is for a year of the century 19");
    return year.substr(2);
  }
  if (is_ascii_digit(year[2]) && is_ascii_digit(year[3])) {
    const int full = std::atoi(year.c_str());
    // The test above saw only the last two characters, so the century's digits are checked here as
    // well. A first year of 1950 allows 1950 to 2049.
    require(year.find_first_not_of("0123456789") == std::string::npos && full >= first_year &&
                full < first_year + 100,
            "a year of two digits is shown in full, of the hundred from the first year");
    return "0" + year;
  }
  require(year.compare(0, 2, "19") == 0, "a year of other characters is shown after 19");
  return "1" + year.substr(2);
}

// An unknown name gives 0, which read_day and calendar_period both turn into a failure.
int month_number(const std::string& name) {
  for (int m = 1; m <= 12; ++m) {
    if (name == MONTH_NAMES[m]) return m;
  }
  return 0;
}

// "March 5, 1987" at the end of a heading as a day of the calendar;
// false unless it names a real one, as it must.
bool read_day(const std::string& text, std::chrono::year_month_day& day) {
  const std::size_t blank = text.find(' ');
  const std::size_t comma = text.find(", ");
  if (blank == std::string::npos || comma == std::string::npos || comma < blank + 2 ||
      comma > blank + 3 || text.size() != comma + 6 || text[blank + 1] == '0') {
    return false;
  }
  const std::string day_digits = text.substr(blank + 1, comma - blank - 1);
  const std::string year_digits = text.substr(comma + 2);
  if (day_digits.find_first_not_of("0123456789") != std::string::npos ||
      year_digits.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  // An unknown month becomes month 0 here, and a day such as February 30 is stored as it is; ok()
  // refuses both.
  day = std::chrono::year_month_day{
      std::chrono::year{std::atoi(year_digits.c_str())},
      std::chrono::month{static_cast<unsigned>(month_number(text.substr(0, blank)))},
      std::chrono::day{static_cast<unsigned>(std::atoi(day_digits.c_str()))}};
  return day.ok();
}

// Keeps the last two decimal digits, so 7 gives "07"; callers pass months, days and week numbers,
// which fit.
std::string two_places(unsigned value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// The padded month and day make string order agree with date order: unpadded, "1987-10" would sort
// before "1987-3".
std::string iso_day(const std::chrono::year_month_day& day) {
  return std::to_string(static_cast<int>(day.year())) + "-" +
         two_places(static_cast<unsigned>(day.month())) + "-" +
         two_places(static_cast<unsigned>(day.day()));
}

// A heading by day, week or quarter: a real day, a Monday, or the three
// months of a quarter; as its ISO 8601 period, which orders as the
// sections must.
std::string calendar_period(const std::string& period, SummaryType type) {
  using namespace std::chrono;
  // Drops the "for " that check_period has already tested.
  const std::string text = period.substr(4);
  year_month_day day{};
  if (type == SummaryType::ByDay) {
    require(read_day(text, day), "a day heading names a real day");
    return iso_day(day);
  }
  if (type == SummaryType::ByWeek) {
    const std::string week_of = "the week of ";
    // The prefix is compared first, so the substr after it can't start past the end, and the
    // weekday is asked only of a day that read_day accepted.
    require(text.compare(0, week_of.size(), week_of) == 0 &&
                read_day(text.substr(week_of.size()), day) && weekday{sys_days{day}} == Monday,
            "a week heading names its Monday");
    // The week's Thursday is of the year whose week it is.
    const year_month_day thursday{sys_days{day} + days{3}};
    // Counts whole weeks from January 1 to that Thursday. The week of March 2, 1987 has Thursday
    // March 5, 63 days on, so 63 / 7 + 1 = 10 gives "1987-W10". The week of December 29, 1986 has
    // Thursday January 1 and gives "1987-W01".
    const auto number =
        (sys_days{thursday} - sys_days{thursday.year() / January / 1}).count() / 7 + 1;
    return std::to_string(static_cast<int>(thursday.year())) + "-W" +
           two_places(static_cast<unsigned>(number));
  }
  const std::size_t to = text.find(" to ");
  const std::size_t comma = text.find(", ");
  // Establishes that the separators stand in order and that four characters follow the comma, on
  // which the cuts below depend.
  require(to != std::string::npos && comma != std::string::npos && comma > to &&
              text.size() == comma + 6,
          "a quarter heading names its months and its year");
  const int first = month_number(text.substr(0, to));
  const int last = month_number(text.substr(to + 4, comma - to - 4));
  // "April to June, 1987" gives 4 and 6, and (4 + 2) / 3 = 2, so "1987-Q2". An unknown first month
  // is 0, which leaves remainder 0 and fails.
  require(first % 3 == 1 && last == first + 2, "a quarter is three months from a quarter's first");
  return text.substr(comma + 2) + "-Q" + std::to_string((first + 2) / 3);
}

// `previous_year` carries the last section's key from call to call and is empty before the first.
// For a day, week or quarter it holds the ISO period instead, which read_report then copies to the
// section's lines.
void check_period(const std::string& period, SummaryType type, std::string& previous_year,
                  int first_year) {
  if (places_by_real_date(type)) {
    require(period.compare(0, 4, "for ") == 0, "a section is for a day, a week or a quarter");
    const std::string iso = calendar_period(period, type);
    // The strict comparison refuses a repeated period as well as one out of order.
    require(previous_year.empty() || previous_year < iso,
            "the periods come in date order, each once");
    previous_year = iso;
    return;
  }
  if (type == SummaryType::Combined) {
    // "from " takes 5 characters, each date 8 and " to " 4, which makes 25 and puts the second
    // date at 17.
    require(period.size() == 25 && period.compare(0, 5, "from ") == 0 && is_date(period, 5) &&
                period.compare(13, 4, " to ") == 0 && is_date(period, 17),
            "a combined heading names two dates");
    return;
  }
  std::size_t size = period.size();
  require(size >= 8 && period.compare(0, 4, "for ") == 0, "a section is for a year");
  std::string year = year_place(period.substr(size - 4), first_year);
  // Negative when the previous section's year comes before this one, 0 when it is the same; the
  // first section counts as following an earlier year.
  int order = previous_year.empty() ? -1 : previous_year.compare(year);
  if (type == SummaryType::ByYear) {
    require(size == 8, "a year heading holds the year only");
    require(order < 0, "years come in order, each once");
  } else {
    // Equal years are allowed here, as a year has a section for each of its months, but going back
    // to an earlier year is not.
    require(order <= 0, "the months of a year come together");
    // "for March, 1987" has 15 characters, so ", " stands at 9 and the month is the 5 characters
    // from 4. The comma is tested first because `size - 10` would wrap round for a heading of 8 or
    // 9 characters, and those fail that test.
    require(period.compare(size - 6, 2, ", ") == 0 && is_month_shown(period.substr(4, size - 10)),
            "a month heading names the month or shows it as it stands");
  }
  previous_year = year;
}

// Splits at CR LF and leaves the breaks out; an empty report gives no lines.
std::vector<std::string> lines_of(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find("\r\n", start);
    require(end != std::string::npos, "every report line ends in CR LF");
    lines.push_back(report.substr(start, end - start));
    // A CR or LF left inside a line would mean that text from the log broke the layout.
    require(lines.back().find_first_of("\r\n") == std::string::npos, "no stray line break");
    start = end + 2;
  }
  return lines;
}

// Ends in a blank, so what follows it in a heading begins with "for " or "from ".
const std::string HEADING = "Summary of Telvane call log ";
// Besides being checked in each section, this line tells sorted_and_cut where the total lines
// begin.
const std::string COLUMN_HEADS =
    "NAME                                 NUMBER     CALLS      TOTAL    NOT LOGGED";

}  // namespace

// Checks the report's shape line by line and adds up its total lines.
Totals read_report(const std::string& report, SummaryType type, int first_year) {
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
    // The index test covers all three lines read here and below, so a report cut off within a
    // heading fails instead of being read past its end.
    require(i + 2 < lines.size() && lines[i].compare(0, HEADING.size(), HEADING) == 0,
            "a section heading follows");
    check_period(lines[i].substr(HEADING.size()), type, previous_year, first_year);
    require(lines[i + 1].empty() && lines[i + 2] == COLUMN_HEADS, "the column heads follow");
    i += 3;
    std::size_t first_total = i;
    // An empty line ends the section and is left for the next round, where it counts as the first
    // of the three expected there.
    for (; i < lines.size() && !lines[i].empty(); ++i) {
      read_total_line(lines[i], totals);
      // check_period has just put this section's period into `previous_year`; check_csv later
      // expects it at the start of the matching row.
      if (places_by_real_date(type)) totals.lines.back().period = previous_year;
    }
    require(i > first_total, "a section has total lines");
    ++totals.sections;
  }
  require(type != SummaryType::Combined || totals.sections <= 1, "combined is one section");
  return totals;
}

// --- The CSV form

namespace {

// The text report and CSV with the log's text in UTF-8 are the characters
// of the bytes of those without, one for one; JSON and the page are
// UTF-8 either way.
void check_utf8(const Platform& platform, FakeHost& fake, const Summary& summary,
                const Formats& formats) {
  const std::pair<ReportFormat, const std::string*> kinds[] = {{ReportFormat::text, &formats.text},
                                                               {ReportFormat::csv, &formats.csv},
                                                               {ReportFormat::json, &formats.json},
                                                               {ReportFormat::html, &formats.html}};
  for (const auto& [format, bytes] : kinds) {
    // Each format is written under the same name, so its bytes are compared before the next one is
    // written.
    require(write_summary(platform, fake.create_file(REPORT_NAME), summary, format, LogText::utf8),
            "a report in UTF-8 is written");
    const std::string& utf8 = fake.files[REPORT_NAME];
    const bool transcoded = format == ReportFormat::text || format == ReportFormat::csv;
    require(utf8 == (transcoded ? cp437_characters(*bytes) : *bytes),
            "in UTF-8 each byte of the log's text is its character");
  }
}

}  // namespace

// Uses the loading and writing functions directly instead of a command-line run, so the four
// formats come from one Summary and any difference between them is the writers' own.
Formats formats_of(const std::string& log, SummaryType type) {
  FakeHost fake;
  fake.files[LOG_NAME] = log;
  Platform platform = fake.platform();
  Gathered gathered;
  gather_log(gathered, platform, platform.open_for_reading(platform.state, LOG_NAME).file,
             EntrySelection{}, type, LogSource::named);
  require(gathered.result == GatherResult::gathered, "a log in memory loads");
  // Comes between gathering and summing up; the summary is made from the ordered entries.
  order_gathered(gathered);
  const Summary summary = summary_of(gathered, LOG_NAME, {});
  Formats formats;
  // Runs in step with `kinds` below: the same index must mean the same format in both.
  std::string* const into[] = {&formats.text, &formats.csv, &formats.json, &formats.html};
  const ReportFormat kinds[] = {ReportFormat::text, ReportFormat::csv, ReportFormat::json,
                                ReportFormat::html};
  for (int f = 0; f < 4; ++f) {
    require(write_summary(platform, fake.create_file(REPORT_NAME), summary, kinds[f],
                          LogText::as_it_stands),
            "a report in memory is written");
    *into[f] = fake.files[REPORT_NAME];
  }
  // Has to come before the release, as it writes the same summary four more times.
  check_utf8(platform, fake, summary, formats);
  release_gathered(gathered);
  // Nothing in this function closes the log or the report files, so the count of open files shows
  // that the functions given them did.
  require(fake.reserved_bytes == 0 && fake.open_files == 0, "the load leaves nothing behind");
  return formats;
}

namespace {

// Refuses blanks, a plus sign, an empty field and a lone minus; "-12" passes.
bool is_integer(const std::string& field) {
  std::size_t digits = !field.empty() && field[0] == '-' ? 1 : 0;
  return field.size() > digits &&
         field.find_first_not_of("0123456789", digits) == std::string::npos;
}

}  // namespace

// Checks the CSV report against the text report's total lines, row by
// row, and gives the sum of its seconds.
long long check_csv(const std::string& csv, const Totals& text, long loaded, SummaryType type) {
  const std::optional<std::vector<CsvRow>> rows = read_csv(csv);
  require(rows.has_value(), "the CSV report is RFC 4180 CSV with CR LF rows");
  const bool calendar = places_by_real_date(type);
  const CsvRow header =
      calendar ? CsvRow{"period", "name", "calls", "seconds", "total", "not_logged"}
               : CsvRow{"year", "month", "name", "calls", "seconds", "total", "not_logged"};
  require(!rows->empty() && (*rows)[0] == header, "the CSV report begins with its header");
  // Also makes `text.lines[i - 1]` below valid for each row after the header.
  require(rows->size() == text.lines.size() + 1, "a CSV row for every total line");
  long calls = 0;
  long long seconds = 0;
  for (std::size_t i = 1; i < rows->size(); ++i) {
    // A copy, because a row by day, week or quarter is changed below.
    CsvRow row = (*rows)[i];
    const TotalLine& line = text.lines[i - 1];
    if (calendar) {
      require(row.size() == 6 && row[0] == line.period,
              "a CSV row by day, week or quarter begins with its section's ISO 8601 period");
      // A calendar row has one field fewer; the empty one in front moves calls, seconds, total and
      // not_logged to 3, 4, 5 and 6, where the other form has them.
      row.insert(row.begin(), "");  // where a year and a month stand
    }
    require(row.size() == 7, "a CSV row has seven fields");
    // atoll would read "12x" as 12 and an empty field as 0, so the form is checked before the
    // values.
    require(is_integer(row[3]) && is_integer(row[4]) && is_integer(row[6]),
            "calls, seconds and not_logged are plain integers");
    const long long row_calls = std::atoll(row[3].c_str());
    const long long row_not_logged = std::atoll(row[6].c_str());
    require(row_not_logged >= 0 && row_not_logged <= row_calls, "not_logged never exceeds calls");
    // Both forms list their lines in the same order, so each row is compared with the total line
    // at its own place rather than looked up by name.
    require(row_calls == line.calls && row_not_logged == line.not_logged &&
                std::atoll(row[4].c_str()) == line.seconds && unguarded(row[5]) == line.total,
            "a CSV row has the figures of its total line");
    calls += static_cast<long>(row_calls);
    seconds += std::atoll(row[4].c_str());
  }
  require(calls == loaded, "the CSV calls add up to the entries loaded");
  return seconds;
}

bool has_real_date(const std::string& entry) {
  // The first byte is the length of the text that follows it: with 5, the text is at 1 to 5 and
  // the date starts at 6. The cast keeps lengths above 127 from turning negative.
  const std::size_t date = static_cast<unsigned char>(entry[0]) + 1u;  // the text's date
  // Also covers an empty entry, whose first character reads as 0.
  if (entry.size() < date + 8) return false;
  const std::string mm = entry.substr(date, 2);
  const std::string dd = entry.substr(date + 3, 2);
  const std::string yy = entry.substr(date + 6, 2);
  for (const std::string* digits : {&mm, &dd, &yy}) {
    // atoi would accept " 5" or "+5", so both characters must be digits before the numbers are
    // used.
    if (!is_ascii_digit((*digits)[0]) || !is_ascii_digit((*digits)[1])) return false;
  }
  // The calendar decides about leap years: 02/29/88 is real and 02/29/87 is not. Month or day 00
  // fails too.
  return std::chrono::year_month_day{
      std::chrono::year{1900 + std::atoi(yy.c_str())},
      std::chrono::month{static_cast<unsigned>(std::atoi(mm.c_str()))},
      std::chrono::day{static_cast<unsigned>(std::atoi(dd.c_str()))}}
      .ok();
}

// --- JSON and the page

// The JSON and the page of the log agree with the text report's total
// lines: a row for each, and the calls of all; both are UTF-8 whatever
// the log holds, and no name adds markup to the page.
void check_json_and_html(const Formats& formats, std::size_t rows, long calls,
                         std::size_t rest_rows) {
  const std::string& json = formats.json;
  require(is_utf8(json.data(), json.size()), "the JSON is UTF-8");
  require(json.size() >= 2 && json.compare(json.size() - 2, 2, "}\n") == 0,
          "the JSON ends in a brace and one line feed");
  for (char c : json) {
    // The cast matters where char is signed: bytes of UTF-8 sequences from 0x80 up would otherwise
    // compare as negative.
    require(c == '\n' || static_cast<unsigned char>(c) >= 0x20, "no control character in the JSON");
  }
  // A quote inside a JSON string has to be escaped, so a name holding this very text isn't counted
  // as a row.
  require(count_of(json, "{\"name\": ") == rows, "a JSON row for every total line");
  // The line feed and two blanks pick out the outermost totals, as those of a section are indented
  // further. The closing comma keeps 12 from matching 123.
  const std::string grand = "\n  \"totals\": {\"calls\": " + std::to_string(calls) + ",";
  require(json.find(grand) != std::string::npos, "the JSON's grand total holds every call");

  const std::string& page = formats.html;
  require(is_utf8(page.data(), page.size()), "the page is UTF-8");
  require(page.find("<script") == std::string::npos, "no name adds markup to the page");
  const std::size_t tables = count_of(page, "<table>");
  // Each table adds two rows that aren't total lines. Two sections with five total lines and one
  // row of other names make 5 + 1 + 2 * 2 = 10.
  require(count_of(page, "<tr>") == rows + rest_rows + 2 * tables,
          "a table row for every total line and for each section's other names");
  // Rows with a heading cell of this kind are one per table and one per section that was cut.
  require(count_of(page, "<tr><th scope=\"row\">") == tables + rest_rows,
          "a row of the other names where a section left lines out");
  require(rows > 0 || page.find("no call entries") != std::string::npos,
          "a page without entries says so");
}

// --- Sorted and cut

namespace {

const char* const SORT_WORDS[] = {"time", "calls", "name"};

// What a report sorted and cut must be, worked out from its lines in name
// order; and what the sections left out.
struct Cut {
  // The whole expected report with its headings and empty lines, compared byte for byte with the
  // real one.
  std::string text;
  std::size_t lines = 0;           // the total lines kept
  long calls = 0;                  // their calls
  // A section that lost nothing has an entry too, with zeros, since the JSON states a rest in each
  // section.
  std::vector<std::string> rests;  // each section's JSON rest
  std::size_t cut_sections = 0;    // sections that left lines out
};

// Reads the line with the same parser as the whole report. Sorting by name gives 0 for each line,
// so the stable sort leaves the name order as it was.
long long figure_of(const std::string& line, const char* sort) {
  Totals one;
  read_total_line(line, one);
  if (std::strcmp(sort, "time") == 0) return one.lines[0].seconds;
  if (std::strcmp(sort, "calls") == 0) return one.lines[0].calls;
  return 0;
}

void add_section(Cut& cut, std::vector<std::string>& lines, const char* sort, std::size_t top) {
  // Largest figure first; lines with equal figures stay in name order, which a plain std::sort
  // would not promise.
  std::stable_sort(lines.begin(), lines.end(), [sort](const std::string& a, const std::string& b) {
    return figure_of(a, sort) > figure_of(b, sort);
  });
  Totals kept;
  Totals left;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The first `top` lines go to one sum and the others to the second. With five lines and a top
    // of 2, `left` ends with three lines and the rest says "names": 3.
    read_total_line(lines[i], i < top ? kept : left);
    if (i < top) cut.text += lines[i] + "\r\n";
  }
  cut.lines += kept.lines.size();
  cut.calls += kept.calls;
  cut.cut_sections += left.lines.empty() ? 0 : 1;
  cut.rests.push_back("\"rest\": {\"names\": " + std::to_string(left.lines.size()) +
                      ", \"calls\": " + std::to_string(left.calls) +
                      ", \"seconds\": " + std::to_string(left.seconds) +
                      ", \"not_logged\": " + std::to_string(left.not_logged) + "}");
  // The caller collects the next section in the same vector.
  lines.clear();
}

// Copies headings and empty lines as they are and holds back total lines until their section is
// complete, since they can be sorted only then.
Cut sorted_and_cut(const std::string& report, const char* sort, std::size_t top) {
  Cut cut;
  std::vector<std::string> section;
  bool in_section = false;
  for (const std::string& line : lines_of(report)) {
    if (in_section && !line.empty()) {
      section.push_back(line);
      continue;
    }
    // The empty line after a section has to be added after the sorted lines, so the section is
    // finished first.
    if (in_section) add_section(cut, section, sort, top);
    in_section = line == COLUMN_HEADS;
    cut.text += line + "\r\n";
  }
  // The last section has no empty line after it to finish it in the loop.
  if (in_section) add_section(cut, section, sort, top);
  return cut;
}

}  // namespace

void check_sorted_and_cut(const std::string& log, const Formats& plain, SummaryType type,
                          long loaded) {
  // One byte from the middle of the log decides both options. Byte 65 gives 65 % 3 = 2, "name",
  // and 1 + 21 % 6 = 4 for --top.
  const unsigned char choice = log.empty() ? 0 : static_cast<unsigned char>(log[log.size() / 2]);
  const char* sort = SORT_WORDS[choice % 3];
  const std::size_t top = 1 + choice / 3 % 6;
  // Kept in a variable because the options hold only a pointer to its characters.
  const std::string top_text = std::to_string(top);
  // TYPE_LETTERS has three letters, so this check is for the combined, yearly and monthly types
  // only.
  const char letter = TYPE_LETTERS[static_cast<int>(type)];
  std::string got[4];
  // The null pointer stands for the text report, which needs no option. The order is that of the
  // members of Formats, which `got` fills further down.
  const char* const format_options[] = {nullptr, "--csv", "--json", "--html"};
  for (int f = 0; f < 4; ++f) {
    std::vector<const char*> options{"--sort", sort, "--top", top_text.c_str()};
    if (format_options[f] != nullptr) options.push_back(format_options[f]);
    const Run run = run_on(log, letter, WHOLE_FILE, options);
    require(run.status == 0, "a sorted and cut report is written");
    got[f] = run.report;
  }
  const Cut cut = sorted_and_cut(plain.text, sort, top);
  require(got[0] == cut.text, "the sorted report holds each section's lines sorted and cut");
  // The CSV holds only the lines that were kept, so its calls must add up to theirs and not to
  // `loaded`.
  check_csv(got[1], read_report(got[0], type), cut.calls);
  const Formats formats{got[0], got[1], got[2], got[3]};
  // The JSON's grand total, in contrast, still counts the entries of the lines left out.
  check_json_and_html(formats, cut.lines, loaded, cut.cut_sections);
  std::size_t at = 0;
  for (const std::string& rest : cut.rests) {
    // Each search goes on from the last match, so a rest that stands only before it isn't found.
    at = got[2].find("      ],\n      " + rest + ",\n      \"totals\": ", at);
    require(at != std::string::npos, "each JSON section's rest holds what was cut, in order");
  }
  require(count_of(got[2], "\"rest\": ") == cut.rests.size(), "a rest in every JSON section");
  require(got[2].find(", \"sort\": \"" + std::string(sort) + "\", \"top\": " + top_text + "},\n") !=
              std::string::npos,
          "JSON's selection gives --sort and --top as given");
}

// --- Changes to a log that must not change its report

namespace {

// The log's own first bytes make the line resemble the start of a call, a harder case for the
// reader than fixed text. A line feed would split the line and a CTRL_Z would end the log early,
// so both become '/'.
std::string short_line_from(const std::string& log) {
  std::string line = log.substr(0, 52);
  for (char& c : line) {
    if (c == '\n' || c == CTRL_Z) c = '/';
  }
  return line + "\n";
}

}  // namespace

// The log with a line too short to be a call before its first line and
// after every line feed.
std::string with_short_lines(const std::string& log) {
  const std::string line = short_line_from(log);
  std::string changed = line;
  for (char c : log) {
    changed += c;
    // A log that ends in a line feed gets a short line at its end too; a last line without one
    // stays last and unchanged.
    if (c == '\n') changed += line;
  }
  return changed;
}

// Run t is that of TYPE_LETTERS[t]: combined, by year, by month.
Reports reports_of(const std::string& log, std::size_t read_chunk,
                   const std::vector<const char*>& options) {
  Reports reports{};
  for (int t = 0; t < 3; ++t) reports.runs[t] = run_on(log, TYPE_LETTERS[t], read_chunk, options);
  return reports;
}

// The number of tasks isn't compared, so a run read in parts can be held against one read in a
// single pass.
void require_same(const Reports& a, const Reports& b, const char* property) {
  for (int t = 0; t < 3; ++t) {
    require(a.runs[t].status == b.runs[t].status && a.runs[t].report == b.runs[t].report &&
                a.runs[t].console == b.runs[t].console,
            property);
  }
}

// The number in the console's line on entries whose dates cannot be
// placed; 0 without the line.
long long unplaced_of(const std::string& console) {
  std::size_t end = console.find(" call entries were left out: their dates cannot be placed.\n");
  if (end == std::string::npos) {
    end = console.find(" call entry was left out: its date cannot be placed.\n");
  }
  if (end == std::string::npos) return 0;
  // When the message is on the console's first line rfind gives npos, and adding 1 wraps to 0, the
  // start of the text.
  std::size_t start = console.rfind('\n', end) + 1;
  return std::atoll(console.substr(start, end - start).c_str());
}

// The log repeated until it holds more than 8000 entries: without --all
// the text report summarises the first 8000, with it every one, as many
// times as the log's own summary by month; CSV, JSON and the page hold
// every one without --all.
void check_past_the_limit(const std::string& log, std::size_t entries, HostShape shape) {
  // A log without entries would divide by zero below, and one past the limit would have its own
  // summary cut short.
  if (entries == 0 || entries > MAX_ENTRIES) return;
  // Some thousand times the log makes a run slower than a hundred others:
  // one input in 256, chosen by its bytes, is repeated. (By its length,
  // the mutations that keep the length would keep choosing it.)
  if (std::hash<std::string>{}(log) % 256 != 0) return;
  // Copies must neither join into each other's lines nor end the text.
  if (log.back() != '\n' || log.find(CTRL_Z) != std::string::npos) return;
  // No --all is needed here, as the log was just found to be within the limit.
  const Totals once = read_report(run_on(log, 'M', WHOLE_FILE).report, SummaryType::ByMonth);
  // The smallest number of copies that passes the limit: 3 entries give 8000 / 3 + 1 = 2667 copies
  // and 8001 entries, and 8000 entries give 2 copies.
  const std::size_t times = MAX_ENTRIES / entries + 1;
  std::string repeated;
  for (std::size_t i = 0; i < times; ++i) repeated += log;
  const Run every = run_on(repeated, 'M', WHOLE_FILE, {"--all"}, shape);
  const Run first = run_on(repeated, 'M', WHOLE_FILE, {}, shape);
  require(every.status == 0 && first.status == 0, "a repeated log is summarised");
  const Totals all = read_report(every.report, SummaryType::ByMonth);
  // Copies add no new names or months, so calls, unlogged calls and seconds must each grow by
  // exactly the number of copies.
  require(all.calls == once.calls * static_cast<long>(times) &&
              all.not_logged == once.not_logged * static_cast<long>(times) &&
              all.seconds == once.seconds * static_cast<long long>(times),
          "--all summarises every copy");
  require(read_report(first.report, SummaryType::ByMonth).calls == MAX_ENTRIES,
          "without --all the first 8000 entries of the text report are summarised");
  // CSV, JSON and the page hold every call without --all.
  Formats formats{every.report, "", "", ""};
  const std::pair<const char*, std::string*> kinds[] = {
      {"--csv", &formats.csv}, {"--json", &formats.json}, {"--html", &formats.html}};
  for (const auto& [option, into] : kinds) {
    const Run run = run_on(repeated, 'M', WHOLE_FILE, {option}, shape);
    // The warning about the first entries belongs to the text report's limit, so its absence shows
    // that no limit was applied.
    require(run.status == 0 && run.console.find("Only the first") == std::string::npos,
            "a repeated log is summarised in every format without a warning");
    *into = run.report;
  }
  // The type is left at its default, which serves here because a report by month has the same CSV
  // columns.
  check_csv(formats.csv, all, all.calls);
  check_json_and_html(formats, all.lines.size(), all.calls);
}

// --to the year and --from the next one part the entries between them,
// but for those whose dates cannot be placed.
void check_window_split(const std::string& log, long entries, int t, HostShape shape) {
  // The first byte gives a year from 1900 to 1998, so the next one is 1999 at the latest and still
  // in the same century. An empty log uses 1987.
  const std::string year =
      std::to_string(1900 + (log.empty() ? 87 : static_cast<unsigned char>(log[0]) % 99));
  const std::string next = std::to_string(std::atoi(year.c_str()) + 1);
  // --all keeps the text report's limit from dropping entries, which would look like a loss at the
  // split.
  const Run before =
      run_on(log, TYPE_LETTERS[t], WHOLE_FILE, {"--all", "--to", year.c_str()}, shape);
  const Run after =
      run_on(log, TYPE_LETTERS[t], WHOLE_FILE, {"--all", "--from", next.c_str()}, shape);
  require(before.status == 0 && after.status == 0, "a window is summarised");
  const auto type = static_cast<SummaryType>(t);
  const long long unplaced = unplaced_of(before.console);
  // An entry without a place in time lies on neither side of the split, so both runs must report
  // the same number.
  require(unplaced == unplaced_of(after.console), "both halves leave out the same entries");
  // Such entries are added once, though both runs left them out: of 10 entries with 2 unplaced, 5
  // before and 3 after make 5 + 3 + 2.
  require(
      read_report(before.report, type).calls + read_report(after.report, type).calls + unplaced ==
          entries,
      "a window split at a year loses no entry");
}

}  // namespace callsum
