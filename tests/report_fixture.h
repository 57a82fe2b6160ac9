// A Report writing onto a file of the fake platform, for the tests of the
// report's parts.
#pragma once

#include <string>

#include "fake_platform.h"
#include "report/summary_report.h"

namespace callsum {

// Writes through a Report onto a file of the fake and returns its bytes.
struct ReportFixture {
  FakeHost fake;
  Platform platform = fake.platform();
  LogSpan span{"03/14/87", "01/02/88"};
  Report report{};

  explicit ReportFixture(SummaryType type, ReportFormat format = ReportFormat::text) {
    report.platform = &platform;
    report.file = platform.create_for_writing(platform.state, "out");
    report.type = type;
    report.format = format;
    report.span = &span;
  }
  std::string bytes() {
    platform.write_file(platform.state, report.file, report.buffer, report.used);
    report.used = 0;
    return fake.files["out"];
  }
  ~ReportFixture() { platform.close_file(platform.state, report.file); }
};

}  // namespace callsum
