#include "console/command_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "calllog/text_words.h"

namespace callsum {

const char USAGE_TEXT[] =
    "Usage: callsum [OPTION]... [LOG [TYPE [REPORT]]]\n"
    "Summarise a Telvane call log: the number of calls, the total time on line\n"
    "and the calls whose times were not logged, for every name and number.\n"
    "\n"
    "  LOG     the call log (default TELVANE.FON); - reads it from standard input\n"
    "  TYPE    the kind of summary, by its first character in any case:\n"
    "          C combined, Y by year, M by month, which the menu offers, and\n"
    "          D by day, W by week (Monday to Sunday), Q by quarter\n"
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
    "From a pipe, a menu answer that does not begin with C, Y or M (or is empty,\n"
    "for C) ends the run with status 2, and the next line is left unread.\n"
    "\n"
    "Options:\n"
    "      --all        summarise every call entry in the text report, not only\n"
    "                   the first 8000 (CSV, JSON and HTML hold every one)\n"
    "      --from DATE  summarise only the calls of DATE or later; DATE is YYYY,\n"
    "                   YYYY-MM or YYYY-MM-DD, a date of 1900 to 1999\n"
    "                   (with --first-year, of its hundred years)\n"
    "      --to DATE    summarise only the calls of DATE or earlier\n"
    "      --first-year YYYY\n"
    "                   read the log's two-digit years as the years from YYYY\n"
    "                   (1900 to 2000) to YYYY + 99, in that order; without it,\n"
    "                   yy is 19yy\n"
    "      --match TEXT summarise only the names and numbers that hold TEXT, a to z\n"
    "                   in any case; given again, those that hold any of them\n"
    "      --sort ORDER the lines of each section by ORDER: time (the most time\n"
    "                   on line first), calls (the most calls first) or name\n"
    "                   (the default); equal ones in name order\n"
    "      --top N      write at most the first N lines of each section\n"
    "      --csv        write the totals as CSV instead of the text report\n"
    "      --json       write the totals as one JSON document instead\n"
    "      --html       write the totals as one HTML page with a chart instead\n"
    "      --utf8       write the log's text in the text report and CSV as UTF-8,\n"
    "                   read as code page 437 (JSON and HTML are UTF-8 always)\n"
    "      --quiet      tell only errors and warnings, on standard error; a question\n"
    "                   asked at a terminal is still shown\n"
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

// The options. A flag sets its field; a format option names the format,
// of which one may be given; a value option takes the next argument, or
// the text after '=', into its field, or adds it to its match when it
// may be given many times, settled once every argument has been read.
struct FlagOption {
  const char* name;
  // A pointer to a member, so one constant table serves whichever CommandLine is being filled.
  bool CommandLine::*flag;
};

const FlagOption FLAG_OPTIONS[] = {
    {"--help", &CommandLine::help},   {"--version", &CommandLine::version},
    {"--all", &CommandLine::all},     {"--utf8", &CommandLine::utf8},
    {"--quiet", &CommandLine::quiet},
};

struct FormatOption {
  const char* name;
  ReportFormat format;
};

const FormatOption FORMAT_OPTIONS[] = {
    {"--csv", ReportFormat::csv},
    {"--json", ReportFormat::json},
    {"--html", ReportFormat::html},
};

struct ValueOption {
  const char* name;
  const char* CommandLine::*value;          // the last one given, where `texts` is null
  const char* needs;                        // what the value is, for a refusal when it is missing
  NameMatch CommandLine::*texts = nullptr;  // every one given, in order
};

const ValueOption VALUE_OPTIONS[] = {
    {"--from", &CommandLine::from, "a date"},
    {"--to", &CommandLine::to, "a date"},
    {"--first-year", &CommandLine::first_year_given, "a year"},
    {"--match", nullptr, "a text", &CommandLine::match},
    {"--sort", &CommandLine::sort, "time, calls or name"},
    {"--top", &CommandLine::top, "a count"},
};

// The arguments as they are read, before they are settled.
struct Arguments {
  bool formats[std::size(FORMAT_OPTIONS)] = {};  // given, in the order of FORMAT_OPTIONS
  const char* names[3] = {};
  int names_given = 0;
};

// Whether `argument` is the option `name` followed by '=' and a value.
bool given_a_value(const char* argument, const char* name) {
  std::size_t length = std::strlen(name);
  return std::strncmp(argument, name, length) == 0 && argument[length] == '=';
}

// The flag or format option that `argument` gives a value to, which it
// takes none; null for any other argument.
const char* flag_given_a_value(const char* argument) {
  for (const FlagOption& option : FLAG_OPTIONS) {
    if (given_a_value(argument, option.name)) return option.name;
  }
  for (const FormatOption& option : FORMAT_OPTIONS) {
    if (given_a_value(argument, option.name)) return option.name;
  }
  return nullptr;
}

// Refuses an option that is neither known nor a flag given a value.
void refuse_option(CommandLine& line, const char* argument) {
  if (refused(line)) return;
  if (const char* flag = flag_given_a_value(argument); flag != nullptr) {
    refuse(line, "option '", flag, "' takes no value (");
    refuse(line, "given '", argument, "')");
  } else {
    refuse(line, "unknown option '", argument, "'");
  }
}

// Takes the flag or format option `argument`; false for any other.
bool take_flag(CommandLine& line, Arguments& given, const char* argument) {
  for (const FlagOption& option : FLAG_OPTIONS) {
    if (std::strcmp(argument, option.name) != 0) continue;
    line.*option.flag = true;
    return true;
  }
  for (std::size_t i = 0; i < std::size(FORMAT_OPTIONS); ++i) {
    if (std::strcmp(argument, FORMAT_OPTIONS[i].name) != 0) continue;
    given.formats[i] = true;
    return true;
  }
  return false;
}

static_assert(MOST_MATCH_TEXTS == 32, "the refusal below names the most");

void take_value(CommandLine& line, const ValueOption& option, const char* value) {
  if (option.texts == nullptr) {
    line.*option.value = value;
  } else if (!add_match_text(line.*option.texts, value) && !refused(line)) {
    refuse(line, "option '", option.name, "' is given more than 32 times");
  }
}

// Takes the value option at argv[i] with its value; the index of the
// last argument it took, or -1 when argv[i] is no value option.
int take_value_option(CommandLine& line, int argc, const char* const* argv, int i) {
  for (const ValueOption& option : VALUE_OPTIONS) {
    std::size_t length = std::strlen(option.name);
    if (std::strncmp(argv[i], option.name, length) != 0) continue;
    if (argv[i][length] == '=') {
      take_value(line, option, argv[i] + length + 1);
      return i;
    }
    if (argv[i][length] != '\0') continue;
    if (i + 1 == argc) {
      if (!refused(line)) {
        refuse(line, "option '", option.name, "' needs ");
        refuse(line, option.needs);
      }
      return i;
    }
    take_value(line, option, argv[i + 1]);
    return i + 1;
  }
  return -1;
}

// The format given, if any; refuses a second, naming the first two given
// in the order of FORMAT_OPTIONS.
void settle_format(CommandLine& line, const Arguments& given) {
  const FormatOption* first = nullptr;
  for (std::size_t i = 0; i < std::size(FORMAT_OPTIONS); ++i) {
    if (!given.formats[i]) continue;
    if (first != nullptr) {
      refuse(line, first->name, " and ", FORMAT_OPTIONS[i].name);
      refuse(line, " cannot be used together");
      return;
    }
    first = &FORMAT_OPTIONS[i];
  }
  if (first != nullptr) line.format = first->format;
}

// The first year, when given; refuses a year that is none of 1900 to
// 2000, written as four digits.
void settle_first_year(CommandLine& line) {
  const char* given = line.first_year_given;
  if (given == nullptr) return;
  const int year = digits_value(given, 4);
  if (year >= EARLIEST_FIRST_YEAR && year <= LATEST_FIRST_YEAR && given[4] == '\0') {
    line.first_year = year;
    return;
  }
  refuse(line, "invalid year '", given, "' for --first-year: give a year of 1900 to 2000");
}

// The date of a date option, when given; refuses a date that is none,
// naming the years it may hold.
bool settle_date(CommandLine& line, const char* name, const char* value, GivenDate& date) {
  if (value == nullptr) return true;
  date = parse_given_date(value, line.first_year);
  if (date.valid) return true;
  refuse(line, "invalid date '", value, "' for ");
  refuse(line, name, ": give YYYY, YYYY-MM or YYYY-MM-DD of ");
  if (line.first_year == NO_FIRST_YEAR) {
    refuse(line, "1900 to 1999, or other years with --first-year");
    return false;
  }
  char years[64];
  std::snprintf(years, sizeof years, "%d to %d (the years of --first-year %d)", line.first_year,
                line.first_year + 99, line.first_year);
  refuse(line, years);
  return false;
}

// The window of the dates given; refuses a date that is none, or a
// --from later than --to.
void settle_window(CommandLine& line) {
  GivenDate from{};
  GivenDate to{};
  if (!settle_date(line, "--from", line.from, from) || !settle_date(line, "--to", line.to, to)) {
    return;
  }
  if (line.from != nullptr && line.to != nullptr && later_than(from, to)) {
    refuse(line, "--from ", line.from, " is later than ");
    refuse(line, "--to ", line.to);
    return;
  }
  line.window =
      window_of(line.from != nullptr ? &from : nullptr, line.to != nullptr ? &to : nullptr);
}

// Refuses an empty text of --match, which every name would hold.
void settle_match(CommandLine& line) {
  for (int t = 0; t < line.match.count; ++t) {
    if (line.match.texts[t].length > 0) continue;
    refuse(line, "empty text for --match: give a part of the names to summarise");
    return;
  }
}

// The word of each order of a section's lines.
struct SortWord {
  const char* word;
  RunSort sort;
};

const SortWord SORT_WORDS[] = {
    {"time", RunSort::time},
    {"calls", RunSort::calls},
    {"name", RunSort::name},
};

// The count of --top, of digits alone; 0 for any other text. A count
// past what any log could hold stands as the largest, which writes every
// line as well.
std::size_t count_of(const char* text) {
  constexpr std::size_t LARGEST = SIZE_MAX / 100;
  std::size_t count = 0;
  for (const char* at = text; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return 0;
    count = std::min(LARGEST, count * 10 + static_cast<std::size_t>(*at - '0'));
  }
  return count;
}

// The order of --sort and the count of --top, when given; refuses a word
// that names no order and a count that is no whole number from 1.
void settle_lines(CommandLine& line) {
  if (line.sort != nullptr) {
    const SortWord* chosen = nullptr;
    for (const SortWord& word : SORT_WORDS) {
      if (std::strcmp(line.sort, word.word) == 0) chosen = &word;
    }
    if (chosen == nullptr) {
      refuse(line, "invalid order '", line.sort, "' for --sort: give time, calls or name");
      return;
    }
    line.run_sort = chosen->sort;
  }
  if (line.top != nullptr) {
    line.top_count = count_of(line.top);
    if (line.top_count == 0) {
      refuse(line, "invalid count '", line.top, "' for --top: give a whole number from 1");
    }
  }
}

// LOG, TYPE and REPORT from the names given, TYPE judged here once.
void settle_names(CommandLine& line, const Arguments& given) {
  line.log = given.names[0];
  if (given.names[1] != nullptr) line.type = type_argument(given.names[1]);
  line.report = given.names[2];
}

// The letter that chooses each summary type, and whether the menu
// offers it: the menu keeps its three, the others are given as TYPE.
struct TypeLetter {
  char letter;
  SummaryType type;
  bool on_menu;
};

const TypeLetter TYPE_LETTERS[] = {
    {'C', SummaryType::Combined, true}, {'Y', SummaryType::ByYear, true},
    {'M', SummaryType::ByMonth, true},  {'D', SummaryType::ByDay, false},
    {'W', SummaryType::ByWeek, false},  {'Q', SummaryType::ByQuarter, false},
};

}  // namespace

std::optional<SummaryType> type_of_letter(int letter, LetterFrom from) {
  for (const TypeLetter& entry : TYPE_LETTERS) {
    if (entry.letter == letter && (entry.on_menu || from == LetterFrom::argument)) {
      return entry.type;
    }
  }
  return std::nullopt;
}

char letter_of(SummaryType type) {
  for (const TypeLetter& entry : TYPE_LETTERS) {
    if (entry.type == type) return entry.letter;
  }
  return 'C';  // not reached: every type has its letter
}

TypeArgument type_argument(const char* argument) {
  std::optional<SummaryType> type =
      type_of_letter(folded(static_cast<unsigned char>(argument[0])), LetterFrom::argument);
  if (!type) {
    return {TypeGiven::refused, SummaryType::Combined, argument,
            "summary type must be C, Y, M, D, W or Q (the menu offers C, Y and M)"};
  }
  return {TypeGiven::chosen, *type, argument, nullptr};
}

// A null name, one not given, is no stream.
bool is_standard_stream(const char* name) { return name != nullptr && std::strcmp(name, "-") == 0; }

CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine line;
  Arguments given;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (!options_end && std::strncmp(argument, "--", 2) == 0) {
      if (argument[2] == '\0') {
        options_end = true;
      } else if (int last = take_value_option(line, argc, argv, i); last >= 0) {
        i = last;
      } else if (!take_flag(line, given, argument)) {
        refuse_option(line, argument);
      }
    } else if (given.names_given < 3) {
      given.names[given.names_given++] = argument;
    }
  }
  settle_names(line, given);
  if (!refused(line)) settle_format(line, given);
  if (!refused(line)) settle_first_year(line);
  if (!refused(line)) settle_window(line);
  if (!refused(line)) settle_match(line);
  if (!refused(line)) settle_lines(line);
  return line;
}

}  // namespace callsum
