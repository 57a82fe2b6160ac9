// The report's figures as digits and the CSV form of the report: the
// figures against printf's, the quoting of CSV fields, and the CSV rows
// against the total lines of the text report of the same log.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "csv_reader.h"
#include "fake_platform.h"
#include "report/csv_report.h"
#include "report/summary_report.h"
#include "report/text_report.h"
#include "report_fixture.h"
#include "test_texts.h"

namespace callsum {
namespace {

// Each whole-report test below runs once for each of these. The day, week and quarter types are
// left out; expect_csv_agrees_with_text knows only the periods of these three, so a type added
// here needs a branch there.
const SummaryType ALL_TYPES[] = {SummaryType::Combined, SummaryType::ByYear, SummaryType::ByMonth};

// --- Figures

std::string printed(const char* format, auto... values) {
  // snprintf cuts what does not fit, so the buffer must hold the longest text compared. That is a
  // total line with the hours of INT64_LOW, which stays below 100 characters.
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The count that put_number returns becomes the string's length, so a wrong count fails a
// comparison just as a wrong digit does, and no terminator is relied on.
std::string number_text(std::int64_t value, int width) {
  char text[64];
  return std::string(text, put_number(text, value, width));
}

// As with number_text, the returned count sets the length. A width of 0 asks for the hours without
// any padding.
std::string duration_text(std::int64_t seconds, int hours_width) {
  char text[64];
  return std::string(text, put_duration(text, seconds, hours_width));
}

// The lowest value has no positive counterpart in 64 bits, so code that negates a number before
// taking its digits would overflow on it.
constexpr std::int64_t INT64_LOW = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t INT64_HIGH = std::numeric_limits<std::int64_t>::max();

// The values sit where the count of digits changes, on both sides of zero, and at the limits of
// 16, 32 and 64 bits. With a width of 5, 99999 just fills the field and -99999 goes beyond it.
const std::int64_t NUMBERS[] = {
    0,     1,      -1,     9,     -9,     10,         -10,         59,         -59,
    99,    -99,    100,    999,   -999,   1000,       9999,        -9999,      10000,
    99999, -99999, 100000, 32767, -32768, 2147483647, -2147483648, INT64_HIGH, INT64_LOW,
};

TEST(PutNumber, PutsWhatPrintfPuts) {
  for (std::int64_t value : NUMBERS) {
    SCOPED_TRACE(value);
    // The type behind std::int64_t differs between platforms, while %lld takes a long long and
    // nothing else.
    const auto v = static_cast<long long>(value);
    EXPECT_EQ(number_text(value, 0), printed("%lld", v));
    // A width is the least the number takes, not the most: 9 becomes two blanks and the 9, while
    // 1000 keeps its four digits.
    EXPECT_EQ(number_text(value, 3), printed("%3lld", v));
    EXPECT_EQ(number_text(value, 5), printed("%5lld", v));
  }
}

// The old writer's formats: the hours and the rest of a total split as it
// split them, so a negative total has every part negative.
std::string printf_duration(const char* format, std::int64_t seconds) {
  // Division in C++ rounds towards zero and the remainder takes the sign of the total. So -3661
  // gives -1 hour and a rest of -61, which splits into -1 and -1. A part that is zero shows no
  // sign: -60 gives 0:-1:00.
  long long hours = seconds / 3600;
  int rest = static_cast<int>(seconds % 3600);
  return printed(format, hours, rest / 60, rest % 60);
}

// Totals on both sides of a full minute and a full hour, then some whose seconds pass 32 bits,
// such as 2899512000, and the ends of the 64-bit range.
const std::int64_t EDGE_TOTALS[] = {
    0,       59,       -59,        60,          -60,        61,        -61,          599,
    -600,    3599,     -3599,      3600,        -3600,      -3661,     86399,        -270000,
    3600000, -3600000, 2899512000, -2899512000, INT64_HIGH, INT64_LOW, INT64_LOW + 1};

TEST(PutDuration, PutsWhatPrintfPutsForEveryTotal) {
  std::vector<std::int64_t> totals(std::begin(EDGE_TOTALS), std::end(EDGE_TOTALS));
  // 7 shares no factor with 3600, so the steps reach every pair of minutes and seconds, and the
  // range is wide enough to do so on both sides of zero.
  for (std::int64_t s = -200000; s <= 200000; s += 7) totals.push_back(s);
  for (std::int64_t s : totals) {
    SCOPED_TRACE(s);
    // ASSERT stops at the first total that differs, where EXPECT could print tens of thousands of
    // failures with one cause.
    ASSERT_EQ(duration_text(s, 3), printf_duration("%3lld:%02d:%02d", s));
    ASSERT_EQ(duration_text(s, 0), printf_duration("%lld:%02d:%02d", s));
  }
  // Written out by hand, so that this one result does not hang on printf_duration splitting the
  // total correctly.
  EXPECT_EQ(duration_text(-3661, 3), " -1:-1:-1");
}

TEST(WriteTotalLine, PutsWhatTheOldPrintfFormatPut) {
  // The format below puts the counts with %5d, so -32768, with its six characters, widens the
  // field and moves the rest of the line to the right.
  const std::int16_t counts[] = {-32768, -1, 0, 1, 99, 9999, 32767};
  const std::string name = "ALICE JONES                   555-1234";
  for (std::int64_t s : EDGE_TOTALS) {
    for (std::int16_t calls : counts) {
      for (std::int16_t not_logged : counts) {
        SCOPED_TRACE(std::to_string(s) + " " + std::to_string(calls) + " " +
                     std::to_string(not_logged));
        ReportFixture fixture;
        // The name is padded to 46 characters and one blank follows, which puts the date at index
        // 47, the index given to the CallEntry. The times in this text do not matter: the figures
        // come from the ReportRun.
        std::string first = padded(name, 46) + " 03/14/87 09:00:00 09:10:00";
        write_total_line(fixture.report,
                         ReportRun{CallEntry{first.c_str(), 47}, calls, s, not_logged});
        long long hours = s / 3600;
        int rest = static_cast<int>(s % 3600);
        ASSERT_EQ(fixture.bytes(),
                  printed("%s  %5d   %3lld:%02d:%02d   %5d\r\n", padded(name, 46).c_str(), calls,
                          hours, rest / 60, rest % 60, not_logged));
      }
    }
  }
}

// --- CSV rows

struct CsvRowCase {
  // One run and the exact bytes of its CSV row. The calls and the calls not logged are the same in
  // every case, 2 and 1, so only the period, the name and the seconds vary.
  const char* what;
  SummaryType type;
  std::string name_part;  // the date follows it after one blank
  const char* date;
  // Given to the run as it stands, not worked out from the times in the entry's text.
  std::int64_t seconds;
  std::string row;
};

TEST(WriteCsvRow, QuotesAndGuardsFieldsAndKeepsEveryByte) {
  // 50 letters, a number of 10 characters with its blanks, and 4 blanks at the end: 64 characters,
  // well past the 46 that the text report shows.
  const std::string long_part = std::string(50, 'L') + "  555-0199" + std::string(4, ' ');
  // A field that begins with =, +, -, @, a tab or an apostrophe gets an apostrophe in front and is
  // quoted; the same characters further in change nothing. The seconds stay a bare number even
  // when negative. The total is guarded only if its first character is a sign: -3661 gives
  // '-1:-1:-1 in quotes, but -59 gives 0:00:-59, which begins with a digit.
  const CsvRowCase cases[] = {
      {"a plain name", SummaryType::ByMonth, "Harbor Lights BBS             555-0142", "10/11/87",
       1184, "1987,10,Harbor Lights BBS             555-0142,2,1184,0:19:44,1\r\n"},
      {"no period for the whole log", SummaryType::Combined, "ALICE", "10/11/87", 59,
       ",,ALICE,2,59,0:00:59,1\r\n"},
      {"the year only by year", SummaryType::ByYear, "ALICE", "10/11/87", 59,
       "1987,,ALICE,2,59,0:00:59,1\r\n"},
      {"a comma", SummaryType::Combined, "Smith, John  555", "10/11/87", 0,
       ",,\"Smith, John  555\",2,0,0:00:00,1\r\n"},
      {"double quotes doubled", SummaryType::Combined, "The \"Hub\" BBS", "10/11/87", 0,
       ",,\"The \"\"Hub\"\" BBS\",2,0,0:00:00,1\r\n"},
      {"a leading blank", SummaryType::Combined, " Leading", "10/11/87", 0,
       ",,\" Leading\",2,0,0:00:00,1\r\n"},
      {"a blank inside only", SummaryType::Combined, "In side", "10/11/87", 0,
       ",,In side,2,0,0:00:00,1\r\n"},
      {"=", SummaryType::Combined, "=HYPERLINK(\"x\")", "10/11/87", 0,
       ",,\"'=HYPERLINK(\"\"x\"\")\",2,0,0:00:00,1\r\n"},
      {"+", SummaryType::Combined, "+1 555 0100", "10/11/87", 0,
       ",,\"'+1 555 0100\",2,0,0:00:00,1\r\n"},
      {"-", SummaryType::Combined, "-2+3", "10/11/87", 0, ",,\"'-2+3\",2,0,0:00:00,1\r\n"},
      {"@", SummaryType::Combined, "@SUM(A1)", "10/11/87", 0, ",,\"'@SUM(A1)\",2,0,0:00:00,1\r\n"},
      {"a tab", SummaryType::Combined, "\tTAB", "10/11/87", 0, ",,\"'\tTAB\",2,0,0:00:00,1\r\n"},
      {"an apostrophe", SummaryType::Combined, "'quoted", "10/11/87", 0,
       ",,\"''quoted\",2,0,0:00:00,1\r\n"},
      {"a guard and a comma", SummaryType::Combined, "=1,2", "10/11/87", 0,
       ",,\"'=1,2\",2,0,0:00:00,1\r\n"},
      {"injection characters inside only", SummaryType::Combined, "A=B+C-D@E'F", "10/11/87", 0,
       ",,A=B+C-D@E'F,2,0,0:00:00,1\r\n"},
      {"8-bit bytes and controls as they are", SummaryType::Combined, "\x80\xC9MILE\x01\xFF",
       "10/11/87", 0, ",,\x80\xC9MILE\x01\xFF,2,0,0:00:00,1\r\n"},
      {"a control at the start is no formula", SummaryType::Combined, "\x01X", "10/11/87", 0,
       ",,\x01X,2,0,0:00:00,1\r\n"},
      {"a name part longer than 46, whole, without its end blanks", SummaryType::Combined,
       long_part, "10/11/87", 0, ",," + std::string(50, 'L') + "  555-0199,2,0,0:00:00,1\r\n"},
      {"a name part of blanks", SummaryType::Combined, std::string(46, ' '), "10/11/87", 0,
       ",,,2,0,0:00:00,1\r\n"},
      {"a negative total guarded, its seconds not", SummaryType::Combined, "A", "10/11/87", -3661,
       ",,A,2,-3661,\"'-1:-1:-1\",1\r\n"},
      {"a total within a minute below zero", SummaryType::Combined, "A", "10/11/87", -59,
       ",,A,2,-59,0:00:-59,1\r\n"},
      {"a total beyond 32 bits", SummaryType::Combined, "A", "10/11/87", 2899512000,
       ",,A,2,2899512000,805420:00:00,1\r\n"},
      {"a month with a blank", SummaryType::ByMonth, "A", " 5/11/87", 0,
       "1987,\" 5\",A,2,0,0:00:00,1\r\n"},
      {"a month 00", SummaryType::ByMonth, "A", "00/11/87", 0, "1987,00,A,2,0,0:00:00,1\r\n"},
      {"a month with a sign", SummaryType::ByMonth, "A", "-1/11/87", 0,
       "1987,\"'-1\",A,2,0,0:00:00,1\r\n"},
      {"a month with a comma", SummaryType::ByMonth, "A", "1,/11/87", 0,
       "1987,\"1,\",A,2,0,0:00:00,1\r\n"},
      {"a year with a comma and a quote", SummaryType::ByYear, "A", "10/11/,\"", 0,
       "\"19,\"\"\",,A,2,0,0:00:00,1\r\n"},
  };
  for (const CsvRowCase& c : cases) {
    SCOPED_TRACE(c.what);
    ReportFixture fixture;
    const std::string first = padded(c.name_part, 43) + " " + c.date + " 09:00:00 09:10:00";
    // Taken from the padded text, so that it also holds for name parts longer than 43. A short
    // name has its date at 44, the one of 64 characters at 65.
    const int date_index = static_cast<int>(padded(c.name_part, 43).size()) + 1;
    write_csv_row(fixture.report, {c.type},
                  ReportRun{CallEntry{first.c_str(), date_index}, 2, c.seconds, 1});
    EXPECT_EQ(fixture.bytes(), c.row);
  }
}

// --- Whole reports

std::string summary_of(const std::string& log_bytes, SummaryType type, ReportFormat format) {
  // A host of its own for each call, so that no file of an earlier report is seen. The check is an
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  FakeHost fake;
  Summarised summarised = summarise_log(fake, log_bytes, type, format);
  EXPECT_TRUE(summarised.written);
  return summarised.report;
}

const char CSV_HEADER[] = "year,month,name,calls,seconds,total,not_logged\r\n";

TEST(WriteSummary, AnEmptyLogGivesTheCsvHeaderAlone) {
  for (SummaryType type : ALL_TYPES) {
    EXPECT_EQ(summary_of("", type, ReportFormat::csv), CSV_HEADER);
    // A line too short to be an entry leaves the log without runs, which must look the same as a
    // log without lines.
    EXPECT_EQ(summary_of("a short line\r\n", type, ReportFormat::csv), CSV_HEADER);
  }
}

// Splits the text into lines at CR LF; every line must end so.
std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // Leaving the loop is needed here: npos plus 2 wraps round to 1, and the search would begin
    // again near the front of the text, without end.
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without its CR LF: " << text.substr(start);
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  std::size_t last = text.find_last_not_of(' ');
  // Only blanks are taken off, so a tab stays. A text of blanks alone has no first character to
  // keep and gives an empty string; without this test substr would be asked to start at npos and
  // throw.
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The seconds of a TOTAL text, each part signed on its own.
std::int64_t seconds_of(const std::string& total) {
  long long hours = 0;
  int minutes = 0;
  int seconds = 0;
  // Each %d reads a sign of its own, so "-1:-1:-1" adds up to -3600 - 60 - 1 = -3661, and
  // "0:00:-59" to -59.
  EXPECT_EQ(std::sscanf(total.c_str(), "%lld:%d:%d", &hours, &minutes, &seconds), 3) << total;
  return hours * 3600 + minutes * 60 + seconds;
}

// One total line of the text report with the period of its section.
struct TotalLine {
  std::string period;  // the heading's text after "for "; empty for C
  std::string name;    // the name column
  std::string calls;
  std::string total;
  std::string not_logged;
};

std::vector<TotalLine> total_lines(const std::string& report) {
  const std::string heading = "Summary of Telvane call log ";
  std::vector<TotalLine> totals;
  std::string period;
  bool in_section = false;
  // The lines are read by what came before them: a heading sets the period, the column heads open
  // the list of totals, and an empty line closes it. Since the column heads are known by their
  // first four characters, a log compared this way must hold no name that begins with NAME.
  for (const std::string& line : crlf_lines(report)) {
    if (line.compare(0, heading.size(), heading) == 0) {
      // The Combined heading goes on with "from " and not "for ", which leaves its period empty.
      period = line.compare(heading.size(), 4, "for ") == 0 ? line.substr(heading.size() + 4) : "";
      in_section = false;
    } else if (line.compare(0, 4, "NAME") == 0) {
      in_section = true;
    } else if (line.empty()) {
      in_section = false;
    } else {
      EXPECT_TRUE(in_section) << "a line outside the sections: " << line;
      // The parts of a line are the name, two blanks, 5 places for the calls, three blanks, at
      // least 9 for the total, three blanks and 5 for the calls not logged: 73 characters in all.
      // Checked before the line is cut up.
      EXPECT_GE(line.size(), 46u + 2 + 5 + 3 + 9 + 3 + 5) << line;
      // The calls are found from the front, at 48. The total starts at 56 and its end is counted
      // from the back, because hours beyond three digits make the line longer.
      totals.push_back(TotalLine{period, line.substr(0, 46), trimmed(line.substr(48, 5)),
                                 trimmed(line.substr(56, line.size() - 8 - 56)),
                                 trimmed(line.substr(line.size() - 5))});
    }
  }
  return totals;
}

// Index 0 is empty, as a month read as 0 has no name in the heading.
const char* const MONTH_NAMES[13] = {"",        "January",  "February", "March",  "April",
                                     "May",     "June",     "July",     "August", "September",
                                     "October", "November", "December"};

// The heading's name of a month given by its characters in the log.
std::string month_shown(const std::string& chars) {
  // The value stays 0 where sscanf finds no number, and so gives the empty name. " 5" is read as
  // May and "1," as January, while "13" and "-1" are out of range and come back as they stand.
  int value = 0;  // as no number is read
  std::sscanf(chars.c_str(), "%d", &value);
  return value >= 0 && value <= 12 ? MONTH_NAMES[value] : chars;
}

// The name part, trailing blanks removed, of every line of the log.
std::set<std::string> name_parts_of(const std::string& log) {
  std::set<std::string> names;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    std::string line = log.substr(start, end - start);
    start = end == std::string::npos ? log.size() : end + 1;
    // Searched from 46 on, so that a slash early in a name is not taken for the date's. The slash
    // stands two characters into the date and one blank goes before it, so the name part is slash
    // - 3 long: a date at 44 has its slash at 46 and a name part of 43. Lines without a slash
    // there, such as the column heads, are passed over.
    std::size_t slash = line.find('/', 46);
    if (slash == std::string::npos || slash < 3) continue;
    std::string name = line.substr(0, slash - 3);
    // For a name part of blanks find_last_not_of gives npos, and npos plus 1 is 0, which leaves
    // the empty name.
    names.insert(name.substr(0, name.find_last_not_of(' ') + 1));
  }
  return names;
}

// Reads the CSV and the text report of one log and compares them row by
// row: period, name, every figure, and the seconds with TOTAL.
void expect_csv_agrees_with_text(const std::string& log, SummaryType type) {
  const std::vector<TotalLine> totals = total_lines(summary_of(log, type, ReportFormat::text));
  const std::optional<std::vector<CsvRow>> csv = read_csv(summary_of(log, type, ReportFormat::csv));
  ASSERT_TRUE(csv.has_value()) << "the report is CSV";
  const std::vector<CsvRow>& rows = *csv;
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (CsvRow{"year", "month", "name", "calls", "seconds", "total", "not_logged"}));
  // This must hold before the loop, which takes rows[i + 1] for each total line without looking at
  // the size again.
  ASSERT_EQ(rows.size(), totals.size() + 1) << "a row for every total line";
  const std::set<std::string> names = name_parts_of(log);
  for (std::size_t i = 0; i < totals.size(); ++i) {
    const CsvRow& row = rows[i + 1];
    const TotalLine& line = totals[i];
    SCOPED_TRACE("row " + std::to_string(i + 1) + ": " + line.name);
    ASSERT_EQ(row.size(), 7u);
    const std::string year = row[0];
    // Months and names can begin with a character that is guarded, "-1" for one, so the guard
    // comes off before comparing. The year begins with its century and needs none.
    const std::string month = unguarded(row[1]);
    const std::string name = unguarded(row[2]);
    if (type == SummaryType::Combined) {
      EXPECT_EQ(year, "");
      EXPECT_EQ(line.period, "");
    } else {
      ASSERT_EQ(year.size(), 4u);
      // The year is the end of the heading's period: "December, 1987" gives "1987".
      EXPECT_EQ(line.period.substr(line.period.size() - 4), year);
    }
    if (type == SummaryType::ByMonth) {
      ASSERT_EQ(month.size(), 2u);
      EXPECT_EQ(line.period, month_shown(month) + ", " + year);
    } else {
      EXPECT_EQ(month, "");
    }
    if (type == SummaryType::ByYear) {
      EXPECT_EQ(line.period, year);
    }
    // The CSV keeps the whole name and the text report cuts it at 46, so the CSV name is padded
    // and cut to match the column.
    EXPECT_EQ(padded(name, 46).substr(0, 46), line.name);
    // The name must also stand in the log exactly, in case and length, which the comparison with
    // the cut column cannot tell.
    EXPECT_TRUE(names.count(name) == 1) << "the whole name part of an entry";
    EXPECT_EQ(row[3], line.calls);
    EXPECT_EQ(unguarded(row[5]), line.total);
    // The seconds are worked out again from the text report's TOTAL, which ties the two columns of
    // the CSV to each other as well. No guard is removed here, since this column has none.
    EXPECT_EQ(row[4], std::to_string(seconds_of(line.total)));
    EXPECT_EQ(row[6], line.not_logged);
  }
}

std::string example_log() {
  // Opened as binary so that CR LF reaches the reader unchanged on every platform. A missing file
  // gives an empty string, which the caller checks for.
  std::ifstream file(CALLSUM_SOURCE_DIR "/examples/TELVANE.FON", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(WriteSummary, CsvRowsAgreeWithTheTotalLinesOfTheExampleLog) {
  const std::string log = example_log();
  ASSERT_FALSE(log.empty()) << "examples/TELVANE.FON is missing";
  for (SummaryType type : ALL_TYPES) {
    SCOPED_TRACE(static_cast<int>(type));
    expect_csv_agrees_with_text(log, type);
  }
}

// A log of many names, some of which differ only in case, with name parts
// of every kind and length, periods that sort oddly, and times that are
// not logged or give negative totals.
std::string generated_log(unsigned seed) {
  std::mt19937 random(seed);
  // The trace names the seed, so a failing log can be made again. n must be above 0.
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // The draws below give the sizes of these tables as plain numbers, 11, 10 and 8, so an entry
  // added to a table is not drawn until its number changes too.
  const char* const odd_parts[] = {
      "Smith, John", "The \"Hub\"", " Leading",    "=HYPERLINK(1)",     "+1 555",   "-dash",
      "@at",         "\tTab",       "'apostrophe", "\x80\xC9MILE \xFF", "a,\"b\",c"};
  const char* const months[] = {"01", "02", "05", " 5", "10", "12", "00", "13", "-1", "1,"};
  // 99:00:00 as an on-line time gives a negative call, 00:75:00 still counts as a time since only
  // digits are asked for, and the last two leave a call not logged.
  const char* const times[] = {"09:00:00", "23:59:59", "00:00:30", "12:34:56",
                               "99:00:00", "00:75:00", "  :  :  ", "1x:00:00"};
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) {
    // Only 40 numbers for the NODE names, so that some of the 60 names can meet in one run. The
    // lines below lengthen some of them, by up to 79 letters, past the 46 characters shown.
    std::string name = i % 4 == 0 ? odd_parts[pick(11)] : "NODE " + std::to_string(pick(40));
    if (i % 5 == 0) name += " 555-" + std::to_string(1000 + pick(9000));
    if (i % 7 == 0) name = padded(name, 30) + "1-312-555-0187";
    if (i % 9 == 0) name += std::string(static_cast<std::size_t>(pick(80)), 'x');
    if (i % 6 == 0) name += std::string(static_cast<std::size_t>(pick(4)), ' ');
    names.push_back(name);
  }
  std::string log =
      "NAME                          NUMBER             DATE   ONLINE  OFFLINE  ELAPSED\r\n";
  for (int i = 0; i < 1500; ++i) {
    std::string name = names[static_cast<std::size_t>(pick(60))];
    if (pick(5) == 0) {
      // Only A to Z change, so the 8-bit bytes stay as they are and the call still belongs to the
      // run of the name in capitals.
      for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    std::string year = std::to_string(87 + pick(7));
    if (pick(50) == 0) year = "00";
    // Days run from 10 to 27, so they have two digits and exist in every month.
    std::string date =
        std::string(months[pick(10)]) + "/" + std::to_string(10 + pick(18)) + "/" + year;
    // The padding varies between 43 and 48, so the date of a short name moves between index 44 and
    // 49, and longer names push it further.
    log += padded(name, static_cast<std::size_t>(43 + pick(6))) + " " + date + " " +
           times[pick(8)] + " " + times[pick(8)] + " 00:00:00\r\n";
  }
  return log;
}

TEST(WriteSummary, CsvRowsAgreeWithTheTotalLinesOfGeneratedLogs) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const std::string log = generated_log(seed);
    for (SummaryType type : ALL_TYPES) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", type " +
                   std::to_string(static_cast<int>(type)));
      expect_csv_agrees_with_text(log, type);
    }
  }
}

}  // namespace
}  // namespace callsum
