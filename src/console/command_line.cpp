#include "console/command_line.h"

#include <cstring>

namespace callsum {

const char USAGE_TEXT[] =
    "Usage: callsum [OPTION]... [LOG [TYPE [REPORT]]]\n"
    "Summarise a Telvane call log: the number of calls, the total time on line\n"
    "and the calls whose times were not logged, for every name and number.\n"
    "\n"
    "  LOG     the call log (default TELVANE.FON); - reads it from standard input\n"
    "  TYPE    the kind of summary, by its first character in any case:\n"
    "          C combined, Y by year, M by month\n"
    "  REPORT  the report file (default LOG.ALL), created or replaced;\n"
    "          - writes the report to standard output\n"
    "\n"
    "Whatever is not given is asked for, with the default offered. When standard\n"
    "input is no terminal, give LOG, TYPE and REPORT all or none (some but not all\n"
    "is status 2); with none, the answers are read one per line. There an argument\n"
    "or answer that would be refused or asked for again ends the run instead\n"
    "(status 2), and the end of input before an answer ends it with status 1;\n"
    "standard error says why. With - as the log, TYPE and REPORT must be given.\n"
    "With - as the report, the console text goes to standard error.\n"
    "\n"
    "Options:\n"
    "      --csv      write the totals as CSV instead of the text report\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "      --         end the options: every later argument is a name\n"
    "\n"
    "Exit status:\n"
    "  0  the report was written\n"
    "  1  the run failed or was broken off\n"
    "  2  usage error: an unknown option or a refused argument\n";

const char VERSION_TEXT[] = "callsum " CALLSUM_VERSION "\n";

namespace {

// Sets the flag of a known option; false for any other.
bool take_option(CommandLine& line, const char* argument) {
  struct Option {
    const char* name;
    bool CommandLine::*flag;
  };
  const Option OPTIONS[] = {
      {"--help", &CommandLine::help},
      {"--version", &CommandLine::version},
      {"--csv", &CommandLine::csv},
  };
  for (const Option& option : OPTIONS) {
    if (std::strcmp(argument, option.name) == 0) {
      line.*option.flag = true;
      return true;
    }
  }
  return false;
}

}  // namespace

bool is_standard_stream(const char* name) {
  return name != nullptr && std::strcmp(name, "-") == 0;
}

CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine line;
  int names = 0;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (!options_end && std::strncmp(argument, "--", 2) == 0) {
      if (argument[2] == '\0') {
        options_end = true;
      } else if (!take_option(line, argument) && line.unknown_option == nullptr) {
        line.unknown_option = argument;
      }
    } else if (names < 3) {
      line.names[names++] = argument;
    }
  }
  return line;
}

}  // namespace callsum
