// Fuzzes whole runs on arbitrary log bytes for what must not change a
// report: CR LF line ends, a Ctrl-Z and anything after it, lines too
// short to be calls, and reading the log in small pieces. The input's
// length chooses the summary, so that each input runs one kind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "log_checks.h"
#include "test_texts.h"

namespace callsum {
namespace {

void require_same(const Run& a, const Run& b, const char* property) {
  require(a.status == b.status && a.report == b.report && a.console == b.console, property);
}

void check_log(const std::string& log) {
  const char type = TYPE_LETTERS[log.size() % 3];
  const Run run = run_on(log, type, WHOLE_FILE);
  require(run.status == 0, "a log in memory is summarised");
  require_same(run, run_on(with_cr_lf(log), type, WHOLE_FILE), "CR LF line ends change nothing");
  require_same(run, run_on(log + CTRL_Z + log, type, WHOLE_FILE),
               "a Ctrl-Z and what follows it change nothing");
  const std::size_t ctrl_z = log.find(CTRL_Z);
  if (ctrl_z != std::string::npos) {
    require_same(run, run_on(log.substr(0, ctrl_z), type, WHOLE_FILE),
                 "the text ends at the first Ctrl-Z");
  }
  require_same(run, run_on(with_short_lines(log), type, WHOLE_FILE),
               "lines shorter than 54 characters change nothing");
  const std::size_t chunk = log.empty() ? 1 : 1 + static_cast<unsigned char>(log[0]) % 61;
  require_same(run, run_on(log, type, chunk), "reads in small pieces give the same report");
}

}  // namespace
}  // namespace callsum

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  callsum::check_log(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
