/*
 * Turns the program's arguments into a CommandLine: flags, dates, names and, where something is
 * wrong, the text of a refusal. read_command_line goes through the arguments once, trying each
 * option as a date option and then as a flag, and only then settles the format and the window,
 * which depend on all the options together. The refusal is also the error state: while it is empty
 * nothing has gone wrong, and once it is set later faults leave it alone, so the first one found
 * is reported. The dates' texts stay pointers into argv, which must outlive them.
 */
#include "console/command_line.h"

#include <cstring>
#include <initializer_list>
#include <span>

namespace callsum {

// Nothing ties this text to the option tables below, so an option added or renamed there needs its
// line changed here too.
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
    "      --all        summarise every call entry, not only the first 8000\n"
    "      --from DATE  summarise only the calls of DATE or later; DATE is YYYY,\n"
    "                   YYYY-MM or YYYY-MM-DD, a date of 1900 to 1999\n"
    "      --to DATE    summarise only the calls of DATE or earlier\n"
    "      --csv        write the totals as CSV instead of the text report\n"
    "      --json       write the totals as one JSON document instead\n"
    "      --html       write the totals as one HTML page with a chart instead\n"
    "      --help       display this help and exit\n"
    "      --version    output version information and exit\n"
    "      --           end the options: every later argument is a name\n"
    "\n"
    "Exit status:\n"
    "  0  the report was written\n"
    "  1  the run failed or was broken off\n"
    "  2  usage error: an unknown option or a refused argument\n";

// The three literals are joined at compile time, so CALLSUM_VERSION must be defined as a string
// literal.
const char VERSION_TEXT[] = "callsum " CALLSUM_VERSION "\n";

namespace {

// Appends the texts to the refusal, as far as it has room.
void refuse(CommandLine& line, const char* text, const char* more = "", const char* last = "") {
  // Starting at the present end lets a message of more than three parts be built by several calls.
  // The refusal must already be terminated, if only as an empty text.
  std::size_t used = std::strlen(line.refusal);
  for (const char* part : {text, more, last}) {
    std::size_t length = std::strlen(part);
    // `used` stays at or below REFUSAL_SIZE - 1, so the subtraction cannot wrap. With a size of 10
    // and 7 bytes used, 2 more are copied and the last byte is left for the NUL.
    if (length > REFUSAL_SIZE - 1 - used) length = REFUSAL_SIZE - 1 - used;
    std::memcpy(line.refusal + used, part, length);
    used += length;
  }
  line.refusal[used] = '\0';
}

bool refused(const CommandLine& line) { return line.refusal[0] != '\0'; }

// The options that set a flag: the formats, of which one may be given,
// and the others.
struct FlagOption {
  const char* name;
  // A pointer to a member, so one constant table serves whichever CommandLine is being filled.
  bool CommandLine::*flag;
};

const FlagOption FORMAT_OPTIONS[] = {
    {"--csv", &CommandLine::csv},
    {"--json", &CommandLine::json},
    {"--html", &CommandLine::html},
};

const FlagOption OTHER_FLAGS[] = {
    {"--help", &CommandLine::help},
    {"--version", &CommandLine::version},
    {"--all", &CommandLine::all},
};

// Sets the flag of a known option; false for any other.
bool take_flag(CommandLine& line, const char* argument) {
  // Each span has its table's length in its type, and the braced list needs a single type, so the
  // two tables must stay equally long.
  for (std::span<const FlagOption> options : {std::span(FORMAT_OPTIONS), std::span(OTHER_FLAGS)}) {
    for (const FlagOption& option : options) {
      if (std::strcmp(argument, option.name) == 0) {
        line.*option.flag = true;
        return true;
      }
    }
  }
  return false;
}

// The options that take a date, as the next argument or after '='.
struct DateOption {
  const char* name;
  const char* CommandLine::*value;
};

const DateOption DATE_OPTIONS[] = {
    {"--from", &CommandLine::from},
    {"--to", &CommandLine::to},
};

// Takes the date option at argv[i] with its value; the index of the
// last argument it took, or -1 when argv[i] is no date option.
int take_date_option(CommandLine& line, int argc, const char* const* argv, int i) {
  for (const DateOption& option : DATE_OPTIONS) {
    std::size_t length = std::strlen(option.name);
    if (std::strncmp(argv[i], option.name, length) != 0) continue;
    // In "--from=1987" the name takes 6 bytes and '=' one, so the value starts at byte 7 of the
    // same argument.
    if (argv[i][length] == '=') {
      line.*option.value = argv[i] + length + 1;
      return i;
    }
    // The name was only a prefix: "--today" begins with "--to" but goes on, so it is left to be
    // refused as unknown.
    if (argv[i][length] != '\0') continue;
    if (i + 1 == argc) {
      // The option still counts as taken, so the caller does not call it unknown as well.
      if (!refused(line)) refuse(line, "option '", option.name, "' needs a date");
      return i;
    }
    // The next argument is taken whatever it looks like, even with dashes in front; settle_window
    // judges it later. A repeated option replaces the earlier value.
    line.*option.value = argv[i + 1];
    return i + 1;
  }
  return -1;
}

// The window of the dates given; refuses a date that is none, or a
// --from later than --to.
void settle_window(CommandLine& line) {
  // Indexed like DATE_OPTIONS, so dates[0] is --from and dates[1] is --to. The comparison and the
  // window below rely on that order.
  GivenDate dates[2] = {};
  for (int i = 0; i < 2; ++i) {
    const DateOption& option = DATE_OPTIONS[i];
    const char* value = line.*option.value;
    if (value == nullptr) continue;
    dates[i] = parse_given_date(value);
    if (!dates[i].valid) {
      refuse(line, "invalid date '", value, "' for ");
      refuse(line, option.name, ": give YYYY, YYYY-MM or YYYY-MM-DD of 1900 to 1999");
      return;
    }
  }
  if (line.from != nullptr && line.to != nullptr && later_than(dates[0], dates[1])) {
    refuse(line, "--from ", line.from, " is later than ");
    refuse(line, "--to ", line.to);
    return;
  }
  // A null pointer stands for a date that was not given, as its entry in `dates` was never parsed.
  line.window = window_of(line.from != nullptr ? &dates[0] : nullptr,
                          line.to != nullptr ? &dates[1] : nullptr);
}

// Refuses a second format, naming the first two given in the order of
// FORMAT_OPTIONS.
void settle_format(CommandLine& line) {
  const char* first = nullptr;
  for (const FlagOption& option : FORMAT_OPTIONS) {
    // The flags do not keep the order typed: "--json --csv" is refused as "--csv and --json". The
    // same format given twice sets one flag and is accepted.
    if (!(line.*option.flag)) continue;
    if (first == nullptr) {
      first = option.name;
      continue;
    }
    refuse(line, first, " and ", option.name);
    refuse(line, " cannot be used together");
    return;
  }
}

}  // namespace

// A null name, one not given, is no stream.
bool is_standard_stream(const char* name) { return name != nullptr && std::strcmp(name, "-") == 0; }

CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine line;
  int names = 0;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // One dash is not enough to make an option, so "-" reaches the names, where it can stand for a
    // standard stream.
    if (!options_end && std::strncmp(argument, "--", 2) == 0) {
      if (argument[2] == '\0') {
        options_end = true;
      } else if (int last = take_date_option(line, argc, argv, i); last >= 0) {
        // Skips the date when it was an argument of its own; after the '=' form `last` equals i
        // and nothing is skipped.
        i = last;
      } else if (!take_flag(line, argument) && !refused(line)) {
        // take_flag runs before the refusal is looked at, so a flag such as --help is still set
        // when it follows a fault.
        refuse(line, "unknown option '", argument, "'");
      }
    } else if (names < 3) {
      line.names[names++] = argument;
    }
  }
  // Each step runs only while nothing is refused, as refuse appends and a second message would run
  // on from the first.
  if (!refused(line)) settle_format(line);
  if (!refused(line)) settle_window(line);
  return line;
}

}  // namespace callsum
