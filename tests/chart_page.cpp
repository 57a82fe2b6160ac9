// Writes the HTML page of a summary of many sections on standard output,
// for the browser's check of the chart on logs longer than any by month:
//
//   chart_page DATED UNDATED
//
// DATED sections of one day each from January 1, 1987 on, in date
// order, then UNDATED sections whose month is 13. The summary is built
// section by section as a report by day, which a log could not give the
// undated ones: the reader leaves out a date that is none, and the page
// shows it as it stands. Each section holds one to three names with a
// drawn total of up to three hours each.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "summary_fixture.h"

namespace {

constexpr int DAYS_IN_MONTH[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct Day {
  int year;  // 87 for 1987
  int month;
  int day;
};

Day next_day(Day date) {
  const bool leap = date.year % 4 == 0;
  const int days = DAYS_IN_MONTH[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
  if (++date.day > days) {
    date.day = 1;
    if (++date.month > 12) {
      date.month = 1;
      date.year = (date.year + 1) % 100;
    }
  }
  return date;
}

std::string date_text(Day date) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.month, date.day, date.year);
  return text;
}

void add_section(callsum::SummaryFixture& fixture, callsum::Random& random,
                 const std::string& date) {
  fixture.section();
  const auto names = 1 + random.next(3);
  for (std::uint32_t n = 0; n < names; ++n) {
    fixture.run("NAME " + std::to_string(n) + "   555-01" + std::to_string(10 + n), date.c_str(),
                1 + random.next(4), random.next(3 * 3600), 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: chart_page DATED UNDATED\n", stderr);
    return 2;
  }
  const long dated = std::strtol(argv[1], nullptr, 10);
  const long undated = std::strtol(argv[2], nullptr, 10);
  callsum::SummaryFixture fixture;
  fixture.type = callsum::SummaryType::ByDay;
  fixture.log_name = "days.log";
  callsum::Random random{1987};
  Day date{87, 1, 1};
  const std::string first_date = date_text(date);
  std::string last_date = first_date;
  Day last = date;
  for (long s = 0; s < dated; ++s, date = next_day(date)) {
    last = date;
    last_date = date_text(date);
    add_section(fixture, random, last_date);
  }
  fixture.first_date = first_date.c_str();
  fixture.last_date = last_date.c_str();
  // The title's span: the real dates of the first and the last day.
  fixture.earliest = {1987, 1, 1};
  fixture.latest = {1900 + last.year, last.month, last.day};
  for (long s = 0; s < undated; ++s)
    add_section(fixture, random, "13/01/" + std::to_string(87 + s % 10));
  const std::string page = fixture.written(callsum::ReportFormat::html);
  return std::fwrite(page.data(), 1, page.size(), stdout) == page.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}
