// Summaries by day, week and quarter of whole logs: their sections, order,
// headings and periods in every format, and the entries they cannot place.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "csv_reader.h"
#include "fake_platform.h"
#include "report_fixture.h"

namespace callsum {
namespace {

// Calls from the last Sunday of 1986 into the second week of 1987, whose
// first week begins on Monday, December 29, 1986; a leap day and a
// February 29 of a year without one; months 00 and 13, days 00 and 32; a
// year 03; a heading and a line that is no call.
std::string log_across_the_year() {
  const char* const calls[][3] = {
      {"Night Owl BBS   555-0110", "12/28/86", "21:10:00"},
      {"Night Owl BBS   555-0110", "12/29/86", "21:20:00"},
      {"Pine Ridge Data 555-0193", "12/31/86", "21:05:00"},
      {"night owl bbs   555-0110", "01/01/87", "  :  :  "},
      {"Pine Ridge Data 555-0193", "01/04/87", "22:00:00"},
      {"Night Owl BBS   555-0110", "01/04/87", "21:01:00"},
      {"Pine Ridge Data 555-0193", "01/05/87", "21:30:00"},
      {"Leap Node       555-0101", "02/29/88", "21:02:00"},
      {"Leap Node       555-0101", "02/29/87", "21:03:00"},
      {"Odd Month       555-0102", "00/10/87", "21:04:00"},
      {"Odd Month       555-0102", "13/10/87", "21:04:00"},
      {"Odd Day         555-0103", "03/00/87", "21:06:00"},
      {"Odd Day         555-0103", "03/32/87", "21:06:00"},
      {"Late Caller     555-0104", "12/31/03", "21:07:00"},
  };
  std::string log = "NAME                          NUMBER             DATE   ONLINE\r\n";
  for (const auto& call : calls) log += call_line(call[0], call[1], "21:00:00", call[2]) + "\r\n";
  return log + "No carrier\r\n";
}

constexpr int UNPLACED = 5;  // the dates that are none

struct Written {
  Summarised text;
  std::vector<CsvRow> csv;  // without the header
  std::string csv_header;
  std::string json;
};

Written summarise(SummaryType type, int first_year) {
  const EntrySelection selection{{}, false, nullptr, first_year};
  Written written;
  FakeHost text_host;
  written.text =
      summarise_log(text_host, log_across_the_year(), type, ReportFormat::text, selection);
  FakeHost csv_host;
  const std::string csv =
      summarise_log(csv_host, log_across_the_year(), type, ReportFormat::csv, selection).report;
  std::vector<CsvRow> rows = read_csv(csv).value_or(std::vector<CsvRow>{});
  EXPECT_FALSE(rows.empty());
  if (!rows.empty()) {
    written.csv_header = csv.substr(0, csv.find('\r'));
    written.csv.assign(rows.begin() + 1, rows.end());
  }
  FakeHost json_host;
  written.json =
      summarise_log(json_host, log_across_the_year(), type, ReportFormat::json, selection).report;
  return written;
}

std::vector<std::string> headings_of(const std::string& report) {
  const std::string heading = "Summary of Telvane call log for ";
  std::vector<std::string> headings;
  for (std::size_t at = report.find(heading); at != std::string::npos;
       at = report.find(heading, at + 1)) {
    const std::size_t from = at + heading.size();
    headings.push_back(report.substr(from, report.find('\r', from) - from));
  }
  return headings;
}

// The CSV's periods, each once, in the order of its rows.
std::vector<std::string> periods_of(const std::vector<CsvRow>& rows) {
  std::vector<std::string> periods;
  for (const CsvRow& row : rows) {
    if (periods.empty() || periods.back() != row[0]) periods.push_back(row[0]);
  }
  return periods;
}

struct PeriodCase {
  SummaryType type;
  int first_year;
  const char* summary;
  std::vector<std::string> headings;
  std::vector<std::string> periods;
};

TEST(CalendarSummary, PlacesEachRealDateInItsDayWeekOrQuarterInDateOrder) {
  const PeriodCase cases[] = {
      {SummaryType::ByDay,
       NO_FIRST_YEAR,
       "day",
       {"December 31, 1903", "December 28, 1986", "December 29, 1986", "December 31, 1986",
        "January 1, 1987", "January 4, 1987", "January 5, 1987", "February 29, 1988"},
       {"1903-12-31", "1986-12-28", "1986-12-29", "1986-12-31", "1987-01-01", "1987-01-04",
        "1987-01-05", "1988-02-29"}},
      {SummaryType::ByDay,
       1980,
       "day",
       {"December 28, 1986", "December 29, 1986", "December 31, 1986", "January 1, 1987",
        "January 4, 1987", "January 5, 1987", "February 29, 1988", "December 31, 2003"},
       {"1986-12-28", "1986-12-29", "1986-12-31", "1987-01-01", "1987-01-04", "1987-01-05",
        "1988-02-29", "2003-12-31"}},
      {SummaryType::ByWeek,
       1980,
       "week",
       {"the week of December 22, 1986", "the week of December 29, 1986",
        "the week of January 5, 1987", "the week of February 29, 1988",
        "the week of December 29, 2003"},
       {"1986-W52", "1987-W01", "1987-W02", "1988-W09", "2004-W01"}},
      {SummaryType::ByQuarter,
       1980,
       "quarter",
       {"October to December, 1986", "January to March, 1987", "January to March, 1988",
        "October to December, 2003"},
       {"1986-Q4", "1987-Q1", "1988-Q1", "2003-Q4"}},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(std::string(c.summary) + " from " + std::to_string(c.first_year));
    const Written written = summarise(c.type, c.first_year);
    ASSERT_TRUE(written.text.written);
    EXPECT_EQ(headings_of(written.text.report), c.headings);
    EXPECT_EQ(written.text.tally.unplaced, UNPLACED);
    EXPECT_EQ(written.text.tally.taken, 14 - UNPLACED);
    EXPECT_EQ(written.csv_header, "period,name,calls,seconds,total,not_logged");
    EXPECT_EQ(periods_of(written.csv), c.periods);
    EXPECT_NE(written.json.find(std::string("\"summary\": \"") + c.summary + "\""),
              std::string::npos);
    EXPECT_NE(written.json.find("\"unplaced\": 5,"), std::string::npos);
    std::string json_periods;
    for (const std::string& period : c.periods) {
      json_periods += "      \"period\": \"" + period + "\",\n      \"year\": null,\n" +
                      "      \"month\": null,\n";
      EXPECT_NE(written.json.find(json_periods), std::string::npos) << period;
      json_periods = "";
    }
  }
}

// The figures of each name in each period, as the CSV gives them.
using Figures = std::map<std::pair<std::string, std::string>, std::tuple<long, long, long>>;

Figures figures_of(const std::vector<CsvRow>& rows,
                   const std::map<std::string, std::string>& into) {
  Figures figures;
  for (const CsvRow& row : rows) {
    const auto found = into.find(row[0]);
    std::string name = row[1];
    for (char& c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    auto& [calls, seconds, not_logged] =
        figures[{found == into.end() ? row[0] : found->second, name}];
    calls += std::stol(row[2]);
    seconds += std::stol(row[3]);
    not_logged += std::stol(row[5]);
  }
  return figures;
}

// A week holds the figures of its days, a quarter those of its weeks'
// days in it: summed by name, the days' rows give the week's and the
// quarter's rows.
TEST(CalendarSummary, AWeeksAndAQuartersTotalsAreTheSumsOfTheirDays) {
  const Written days = summarise(SummaryType::ByDay, 1980);
  const std::map<std::string, std::string> weeks_of_days = {
      {"1986-12-28", "1986-W52"}, {"1986-12-29", "1987-W01"}, {"1986-12-31", "1987-W01"},
      {"1987-01-01", "1987-W01"}, {"1987-01-04", "1987-W01"}, {"1987-01-05", "1987-W02"},
      {"1988-02-29", "1988-W09"}, {"2003-12-31", "2004-W01"},
  };
  std::map<std::string, std::string> quarters_of_days;
  for (const auto& [day, week] : weeks_of_days) {
    quarters_of_days[day] =
        day.substr(0, 4) + "-Q" + std::to_string((std::stoi(day.substr(5, 2)) + 2) / 3);
  }
  const Figures by_week = figures_of(summarise(SummaryType::ByWeek, 1980).csv, {});
  EXPECT_EQ(figures_of(days.csv, weeks_of_days), by_week);
  EXPECT_EQ(by_week.size(), 6u);
  EXPECT_EQ(figures_of(days.csv, quarters_of_days),
            figures_of(summarise(SummaryType::ByQuarter, 1980).csv, {}));
}

// An entry that cannot be placed is left out as it is read, before the
// first 8000 are counted: those are the first 8000 that can be, and only
// they count as left out past them.
TEST(CalendarSummary, EntriesThatCannotBePlacedAreLeftOutBeforeTheFirst8000) {
  std::string log;
  for (int i = 0; i < 3000; ++i)
    log += call_line("ODD DAY 555", "02/29/87", "09:00:00", "09:01:00") + "\r\n";
  for (int i = 0; i < MAX_ENTRIES + 10; ++i) {
    log += call_line("LEAP DAY 555", "02/29/88", "09:00:00", "09:01:00") + "\r\n";
  }
  for (SummaryType type : {SummaryType::ByDay, SummaryType::ByWeek, SummaryType::ByQuarter}) {
    FakeHost fake;
    const Summarised summarised = summarise_log(fake, log, type);
    ASSERT_TRUE(summarised.written);
    EXPECT_EQ(summarised.tally.unplaced, 3000);
    EXPECT_EQ(summarised.tally.taken, MAX_ENTRIES);
    EXPECT_EQ(summarised.tally.left_out, 10);
    EXPECT_NE(summarised.report.find("LEAP DAY 555" + std::string(36, ' ') + " 8000"),
              std::string::npos);
  }
  FakeHost by_month;
  EXPECT_EQ(summarise_log(by_month, log, SummaryType::ByMonth).tally.unplaced, 0);
}

}  // namespace
}  // namespace callsum
