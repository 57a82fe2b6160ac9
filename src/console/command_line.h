// The command line: the options, recognised anywhere up to "--", and the
// names of the log, the summary type and the report. Each is settled here
// once, into a field of its own; the run takes them from there.
#pragma once

#include <cstddef>
#include <optional>

#include "calllog/date_window.h"
#include "calllog/name_match.h"
#include "report/report_format.h"
#include "report/summary.h"
#include "report/summary_type.h"

namespace callsum {

constexpr std::size_t REFUSAL_SIZE = 512;

// TYPE as the command line gives it: not at all, refused, or a type.
enum class TypeGiven { none, refused, chosen };

struct TypeArgument {
  TypeGiven given = TypeGiven::none;
  SummaryType type = SummaryType::Combined;  // when chosen
  const char* text = nullptr;                // the argument, when given
  const char* refusal = nullptr;             // why it chooses no type, when refused
};

struct CommandLine {
  bool help = false;
  bool version = false;
  bool all = false;
  bool quiet = false;
  bool utf8 = false;  // the text report and CSV in UTF-8
  // The format of --csv, --json or --html, of which one may be given;
  // text when none is.
  ReportFormat format = ReportFormat::text;
  // The dates of --from and --to as given last; null when not given.
  const char* from = nullptr;
  const char* to = nullptr;
  DateWindow window{};
  // The year of --first-year as given last, null when not given, and the
  // first year it gives (log_date.h).
  const char* first_year_given = nullptr;
  int first_year = NO_FIRST_YEAR;
  // The texts of --match in the order given; none: every name.
  NameMatch match{};
  // The values of --sort and --top as given last; null when not given.
  const char* sort = nullptr;
  const char* top = nullptr;
  RunSort run_sort = RunSort::name;
  std::size_t top_count = 0;  // the most lines of a section; 0 for every one
  // Why the options are refused, for a "callsum: " line; empty when
  // they are not: the first unknown option or missing value, else two
  // formats, else the first year, else a date of the window, else an
  // empty --match, else an order or a count.
  char refusal[REFUSAL_SIZE] = {};
  // LOG, TYPE and REPORT in that order; null (for TYPE, none) where not
  // given. Names after the third are ignored.
  const char* log = nullptr;
  TypeArgument type{};
  const char* report = nullptr;
};

CommandLine read_command_line(int argc, const char* const* argv);

// What TYPE, when given as the argument, says: the type its first
// character chooses in any case, or refused.
TypeArgument type_argument(const char* argument);

// The summary type a letter (in upper case) chooses, as TYPE or at the
// menu, which offers C, Y and M alone; and the letter of each type.
enum class LetterFrom { argument, menu };

std::optional<SummaryType> type_of_letter(int letter, LetterFrom from);
char letter_of(SummaryType type);

// "-" as a name on the command line stands for standard input as the log
// and standard output as the report.
bool is_standard_stream(const char* name);

// The texts of --help and --version.
extern const char USAGE_TEXT[];
extern const char VERSION_TEXT[];

}  // namespace callsum
