// Fuzzes the four formats of a report on arbitrary log bytes, all four
// written from one load in each of the three summaries: the CSV holds a
// row for every total line of the text with the same figures, its seconds
// add up the same in every summary; in the summary that the input's
// length chooses, the text is the run's report and the JSON and the page
// agree with the CSV (--sort and --top are fuzz_log_sorted's). With the
// log's text in
// UTF-8 the text and the CSV are their bytes' characters, and the JSON
// and the page are the same. The summaries by day, week and quarter are
// fuzz_log_periods'.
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
  const long loaded = kept_by_text_report(entries.size());
  long long csv_seconds[3];
  for (int t = 0; t < 3; ++t) {
    const auto type = static_cast<SummaryType>(t);
    const Formats formats = formats_of(log, type);
    const Totals totals = read_report(formats.text, type);
    require(totals.calls == loaded, "the calls printed add up to the entries loaded");
    csv_seconds[t] = check_csv(formats.csv, totals, loaded);
    // The run, the JSON and the page of one kind, chosen by the input's
    // length: each input checks them once, not three times.
    if (static_cast<std::size_t>(t) != log.size() % 3) continue;
    const Run run = run_on(log, TYPE_LETTERS[t], WHOLE_FILE);
    require(run.status == 0 && formats.text == run.report, "one load gives the run's text report");
    check_json_and_html(formats, totals.lines.size(), loaded);
  }
  require(csv_seconds[1] == csv_seconds[0] && csv_seconds[2] == csv_seconds[0],
          "the CSV seconds add up to the same for every kind of summary");
}

}  // namespace
}  // namespace callsum

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  callsum::check_log(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
