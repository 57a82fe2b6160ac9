// The command line: the options, recognised anywhere up to "--", and the
// names of the log, the summary type and the report.
#pragma once

namespace callsum {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool csv = false;
  const char* unknown_option = nullptr;  // the first option not known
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
