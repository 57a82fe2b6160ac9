// Fuzzes --sort and --top on arbitrary log bytes: in the summary the
// input's length chooses, with the order and the count its bytes choose,
// every format gives each section's lines sorted stably from the name
// order and cut, JSON's rest and the page's row of other names hold what
// was cut, and JSON's selection gives the two as given.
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
  const auto type = static_cast<SummaryType>(log.size() % 3);
  check_sorted_and_cut(log, formats_of(log, type), type, loaded);
}

}  // namespace
}  // namespace callsum

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  callsum::check_log(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
