// A summary built run by run, for the tests of the formats: the runs'
// entries, figures and sections as a test wants them, whatever a log
// could give.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "report/summary.h"
#include "report/summary_report.h"
#include "test_texts.h"

namespace callsum {

struct SummaryFixture {
  SummaryType type = SummaryType::Combined;
  int first_year = NO_FIRST_YEAR;
  std::string log_name = "calls.log";
  const char* first_date = "10/11/87";
  const char* last_date = "02/29/88";
  DatePoint earliest{1987, 10, 11};  // year 0: no real date
  DatePoint latest{1988, 2, 29};
  std::int64_t unplaced = 0;
  GivenSelection given{nullptr, nullptr};
  std::deque<std::string> texts;  // where each run's entry stays put
  std::vector<ReportRun> runs;
  std::vector<ReportSection> sections;

  // Opens a section; the runs added then belong to it.
  void section() { sections.push_back(ReportSection{runs.size(), 0}); }

  // A run of `name_part` on `date`, its entry's name part padded to
  // `width` (46, or as few as 43 where the date stands in the name column).
  void run(const std::string& name_part, const char* date, std::int64_t calls, std::int64_t seconds,
           std::int64_t not_logged, std::size_t width = 46) {
    if (sections.empty()) section();
    std::string part = padded(name_part, width);
    texts.push_back(part + " " + date + " 09:00:00 09:10:00 00:10:00\r\n");
    runs.push_back(ReportRun{CallEntry{texts.back().c_str(), static_cast<int>(part.size()) + 1},
                             calls, seconds, not_logged});
    ++sections.back().run_count;
  }

  Summary summary() const {
    Summary s{.type = type,
              .first_year = first_year,
              .span = LogSpan{{}, {}, earliest, latest},
              .unplaced = unplaced,
              .given = given,
              .log_name = log_name.c_str(),
              .runs = runs.data(),
              .run_count = runs.size(),
              .sections = sections.data(),
              .section_count = sections.size()};
    std::strncpy(s.span.first_date, first_date, DATE_LENGTH);
    std::strncpy(s.span.last_date, last_date, DATE_LENGTH);
    return s;
  }

  // The report in `format`, written onto a file of the fake.
  std::string written(ReportFormat format, LogText log_text = LogText::as_it_stands) const {
    FakeHost fake;
    Platform platform = fake.platform();
    bool ok = write_summary(platform, fake.create_file("out"), summary(), format, log_text);
    return ok ? fake.files["out"] : "(not written)";
  }
};

}  // namespace callsum
