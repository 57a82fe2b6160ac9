// Fuzzes --all, the reading of a named log in parts at once and the merge
// of the parts. The first byte of an input is the host's processor count
// (1 to 16), the next two its smallest part (1 to 65536 bytes), the rest
// the log, summarised in the kind that its length chooses. Read in parts
// wherever their ends fall, the report must be that of one pass; a
// window split at a year loses no entry; and the log repeated past 8000
// entries keeps every call with --all and the first 8000 without in the
// text report, and every call in CSV, JSON and the page.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calllog/call_log.h"
#include "console/command_line.h"
#include "log_checks.h"
#include "report/log_gathering.h"

namespace callsum {
namespace {

constexpr std::size_t SHAPE_BYTES = 3;

HostShape shape_of(const std::string& input) {
  unsigned char bytes[SHAPE_BYTES] = {};
  for (std::size_t i = 0; i < SHAPE_BYTES && i < input.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(input[i]);
  }
  return HostShape{1 + bytes[0] % 16, 1 + (bytes[1] | std::uint64_t{bytes[2]} << 8)};
}

void check_input(const std::string& input) {
  const HostShape shape = shape_of(input);
  const std::string log = input.size() > SHAPE_BYTES ? input.substr(SHAPE_BYTES) : "";
  const int t = static_cast<int>(log.size() % 3);
  const Run parts = run_on(log, TYPE_LETTERS[t], WHOLE_FILE, {"--all"}, shape);
  const Run one = run_on(log, TYPE_LETTERS[t], WHOLE_FILE, {"--all"});
  require(parts.status == 0 && one.tasks == 0, "a log in memory is summarised");
  const int count = part_count(log.size(), shape.processors, shape.smallest_part,
                               *type_of_letter(TYPE_LETTERS[t], LetterFrom::argument));
  require(parts.tasks == (count == 1 ? 0 : count), "the log is read in as many parts as it takes");
  require(parts.report == one.report && parts.console == one.console,
          "the parts give the report of one pass");
  const std::vector<std::string> entries = entries_of(log);
  const long every_entry = static_cast<long>(entries.size());
  check_window_split(log, every_entry, t, shape);
  check_past_the_limit(log, entries.size(), shape);
}

}  // namespace
}  // namespace callsum

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  callsum::check_input(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
