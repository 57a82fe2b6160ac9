// The command line: the options, recognised anywhere up to "--", and the
// names of the log, the summary type and the report.
#pragma once

#include <cstddef>

#include "calllog/date_window.h"
#include "report/report_format.h"

namespace callsum {

constexpr std::size_t REFUSAL_SIZE = 512;

struct CommandLine {
  bool help = false;
  bool version = false;
  bool all = false;
  // The format of --csv, --json or --html, of which one may be given;
  // text when none is.
  ReportFormat format = ReportFormat::text;
  // The dates of --from and --to as given last; null when not given.
  const char* from = nullptr;
  const char* to = nullptr;
  DateWindow window{};
  // Why the options are refused, for a "callsum: " line; empty when
  // they are not: the first unknown option or missing value, else two
  // formats, else a date of the window.
  char refusal[REFUSAL_SIZE] = {};
  // LOG, TYPE and REPORT in that order; null where not given. Names after
  // the third are ignored.
  const char* names[3] = {};
};

CommandLine read_command_line(int argc, const char* const* argv);

// "-" as a name on the command line stands for standard input as the log
// and standard output as the report.
bool is_standard_stream(const char* name);

// The texts of --help and --version.
extern const char USAGE_TEXT[];
extern const char VERSION_TEXT[];

}  // namespace callsum
