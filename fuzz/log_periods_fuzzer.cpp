// Fuzzes the summaries by day, ISO week and quarter on arbitrary log
// bytes, the four formats written from one load: the calls add up to the
// entries of real dates (a date that is none cannot be placed), the three
// add up to the same seconds, each section is headed and its CSV rows are
// named by its period, and in the summary the input's length chooses the
// JSON and the page agree with the CSV.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calllog/call_log.h"
#include "log_checks.h"

namespace callsum {
namespace {

void check_log(const std::string& log) {
  const std::vector<std::string> entries = entries_of(log);
  std::size_t real = 0;
  for (const std::string& entry : entries) real += has_real_date(entry) ? 1 : 0;
  const long placed = kept_by_text_report(real);
  long long csv_seconds[3];
  for (int t = 0; t < 3; ++t) {
    const SummaryType type = CALENDAR_TYPES[t];
    const Formats formats = formats_of(log, type);
    const Totals totals = read_report(formats.text, type);
    require(totals.calls == placed, "the calls by period add up to the entries of real dates");
    csv_seconds[t] = check_csv(formats.csv, totals, placed, type);
    if (static_cast<std::size_t>(t) == log.size() % 3) {
      check_json_and_html(formats, totals.lines.size(), placed);
    }
  }
  require(csv_seconds[1] == csv_seconds[0] && csv_seconds[2] == csv_seconds[0],
          "days, weeks and quarters add up to the same seconds");
}

}  // namespace
}  // namespace callsum

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  callsum::check_log(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
