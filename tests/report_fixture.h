// A Report writing onto a file of the fake platform, for the tests of the
// report's parts, and whole runs from a log's bytes to its report.
#pragma once

#include <string>

#include "calllog/call_log.h"
#include "fake_platform.h"
#include "report/report_format.h"
#include "report/report_output.h"
#include "report/summary.h"
#include "report/summary_type.h"

namespace callsum {

// Writes through a Report onto a file of the fake and returns its bytes.
struct ReportFixture {
  FakeHost fake;
  Platform platform = fake.platform();
  Report report{};

  ReportFixture() {
    report.platform = &platform;
    report.file = fake.create_file("out");
  }
  std::string bytes() {
    flush_report(report);
    return fake.files["out"];
  }
  ~ReportFixture() { platform.close_file(platform.state, report.file); }
};

// The bytes as their characters of code page 437 in UTF-8, put one at a
// time: what a report with the log's text in UTF-8 holds.
std::string cp437_characters(const std::string& bytes);

// The run of one report: its bytes as the fake's file "out", and how
// reading, ordering and writing went.
struct Summarised {
  bool read = false;     // every entry read and gathered
  bool written = false;  // and the report written and closed
  LogTally tally{};
  std::string report;
};

// Reads `log` as the fake's file "calls.log", gathers what `selection`
// hands out and writes the report in `format` with the log's text as
// `log_text` says; every block is released.
Summarised summarise_log(FakeHost& fake, const std::string& log, SummaryType type,
                         ReportFormat format = ReportFormat::text,
                         EntrySelection selection = EntrySelection{},
                         LogText log_text = LogText::as_it_stands);

// Gathers `log` as summarise_log does, for runs in the order of `sort`,
// releases what was gathered and gives how many reserves that made.
int reserves_of_gathering(FakeHost& fake, const std::string& log, SummaryType type,
                          EntrySelection selection, RunSort sort = RunSort::name);

}  // namespace callsum
