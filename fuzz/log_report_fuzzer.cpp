// Fuzzes whole runs on arbitrary log bytes, taken as a log and summarised
// in all three ways through the in-memory platform: every report must
// keep its layout and account for every entry read, and the three kinds
// must add up to the same totals. --all gives the same reports as long
// as the log holds no more than 8000 entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calllog/call_log.h"
#include "log_checks.h"

namespace callsum {
namespace {

void check_log(const std::string& log) {
  const Reports reports = reports_of(log, WHOLE_FILE);
  const long every_entry = static_cast<long>(entries_loaded(log).size());
  const long loaded = every_entry < MAX_ENTRIES ? every_entry : MAX_ENTRIES;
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
  if (every_entry <= MAX_ENTRIES) {
    require_same(reports, reports_of(log, WHOLE_FILE, {"--all"}),
                 "--all changes nothing up to 8000 entries");
  }
}

}  // namespace
}  // namespace callsum

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  callsum::check_log(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
