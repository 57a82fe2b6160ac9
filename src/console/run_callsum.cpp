// The order of a run: the command line, the greeting, log file, summary
// type, output name, reading, sorting, writing.
#include "console/run_callsum.h"

#include <cstdio>
#include <cstring>

#include "calllog/call_log.h"
#include "console/command_line.h"
#include "console/dialogue.h"
#include "report/log_gathering.h"
#include "report/shown_text.h"
#include "report/summary_report.h"

namespace callsum {

namespace {

constexpr int STATUS_WRITTEN = 0;
constexpr int STATUS_FAILED = 1;  // the run failed or was broken off
constexpr int STATUS_USAGE = 2;   // an unknown option or a refused argument

// A failure that names a file.
void warn_name(Dialogue& dialogue, const char* before, const char* name, const char* after) {
  warn(dialogue, before);
  warn_shown_name(dialogue, name);
  warn(dialogue, after);
}

// --help and --version: their text on standard output, every write and
// the closing checked.
int print_text(const Platform& platform, const char* text) {
  PlatformFile* output = platform.standard_output(platform.state);
  bool written =
      output != nullptr && platform.write_file(platform.state, output, text, std::strlen(text));
  if (output != nullptr && !platform.close_file(platform.state, output)) written = false;
  if (written) return STATUS_WRITTEN;
  say_error(platform, "write error");
  return STATUS_FAILED;
}

int refuse_options(const Platform& platform, const char* refusal) {
  say_error(platform, refusal);
  const char TRY[] = "Try 'callsum --help'.\n";
  platform.write_error(platform.state, TRY, sizeof TRY - 1);
  return STATUS_USAGE;
}

// With the log on standard input no answer can be read: the summary type
// and the report must be given, and valid. Null when they are.
const char* stream_refusal(const CommandLine& line) {
  if (!is_standard_stream(line.log)) return nullptr;
  if (line.type.given == TypeGiven::none || line.report == nullptr)
    return "with - as the log, TYPE and REPORT must be given";
  if (line.type.given == TypeGiven::refused) return line.type.refusal;
  return report_name_refusal(line.report);
}

// From a pipe or a file, the next lines would answer what the command
// line leaves out; a script that gives some names meant them all, and
// its next lines are meant for something else (as in a loop over a list
// of logs): the names are given all or none. Null when they are.
const char* script_refusal(const CommandLine& line, const Platform& platform) {
  bool some_but_not_all = line.log != nullptr && line.report == nullptr;
  if (!some_but_not_all || platform.input_is_terminal(platform.state)) return nullptr;
  return line.type.given == TypeGiven::none
             ? "TYPE and REPORT must be given too when standard input is not a terminal"
             : "REPORT must be given too when standard input is not a terminal";
}

struct Settings {
  PlatformFile* log_file = nullptr;
  SummaryType type = SummaryType::Combined;
  ReportFormat format = ReportFormat::text;
  LogText log_text = LogText::as_it_stands;
  EntrySelection selection{};
  GivenSelection given{};
  RunSort sort = RunSort::name;
  LogSource source = LogSource::named;
  char log_name[NAME_LIMIT + 1] = {};
  char output_name[NAME_LIMIT + 1] = {};
};

// Settles the log, the summary type and the output name in turn, from
// the arguments and then the keyboard, up to the first that is not given.
Answer settle(Dialogue& dialogue, const CommandLine& line, Settings& settings) {
  LogChoice log = choose_log_file(dialogue, line.log, settings.log_name);
  if (log.answer != Answer::given) return log.answer;
  settings.log_file = log.file;
  TypeChoice type = choose_summary_type(dialogue, line.type);
  if (type.answer != Answer::given) return type.answer;
  settings.type = type.type;
  return choose_output_name(dialogue, settings.output_name, line.report);
}

// Where the report goes, once it is known not to be the log: standard
// output as a file when it takes the report, else null, as a named
// report is created only once the log has been read.
struct ReportTarget {
  bool ready;  // false: the console has been told why not
  PlatformFile* stream;
};

ReportTarget prepare_report(Dialogue& dialogue, const Settings& settings, bool to_output) {
  const Platform& platform = *dialogue.platform;
  PlatformFile* stream = nullptr;
  bool same_file = false;
  if (to_output) {
    stream = platform.standard_output(platform.state);
    if (stream == nullptr) {
      warn_name(dialogue, "Unable to create file ", settings.output_name, "\n");
      return {false, nullptr};
    }
    same_file = platform.same_open_files(platform.state, settings.log_file, stream);
  } else {
    same_file = platform.is_same_file(platform.state, settings.log_file, settings.output_name);
  }
  if (!same_file) return {true, stream};
  warn_name(dialogue, "Unable to create file ", settings.output_name, ": it is the log file\n");
  if (stream != nullptr) platform.close_file(platform.state, stream);
  return {false, nullptr};
}

int report_not_read(Dialogue& dialogue, GatherResult result, const char* log_name) {
  if (result == GatherResult::out_of_memory) {
    warn(dialogue, "Not enough memory.\n");
    warn(dialogue, "If you are running from TELVANE's DOS gateway (ALT-F4),\n");
    warn(dialogue, "try again after exiting TELVANE using ALT-X.\n");
  } else {
    warn_name(dialogue, "Unable to read file ", log_name, "\n");
  }
  return STATUS_FAILED;
}

// What the selection left out, a line for each reason.
void warn_left_out(Dialogue& dialogue, const LogTally& tally) {
  char line[200];
  if (tally.unplaced > 0) {
    warn(dialogue, unplaced_text(tally.unplaced).text);
    warn(dialogue, "\n");
  }
  if (tally.left_out > 0) {
    const bool one = tally.left_out == 1;
    std::snprintf(line, sizeof line,
                  "Only the first %d call entries are summarised: %lld more %s left out"
                  " (--all summarises every one).\n",
                  MAX_ENTRIES, static_cast<long long>(tally.left_out), one ? "was" : "were");
    warn(dialogue, line);
  }
}

// Years 00 to 79 read as 19yy are what no log of the 1980s holds: a log
// that runs past 1999, read without --first-year as 19yy.
void warn_early_years(Dialogue& dialogue, const Settings& settings, const Gathered& gathered) {
  if (settings.type == SummaryType::Combined || settings.selection.first_year != NO_FIRST_YEAR ||
      !has_year_before(gathered, 1980)) {
    return;
  }
  warn(dialogue,
       "Years 00 to 79 were read as 1900 to 1979; --first-year 1980 reads them as 2000 to 2079.\n");
}

// What the console says of a report that did not end whole, after
// "Unable to ... file NAME".
const char* failure_words(ReportEnd end) {
  if (end == ReportEnd::emptied) return ": the report is incomplete and was emptied\n";
  if (end == ReportEnd::left_partial)
    return ": the report is incomplete and could not be emptied\n";
  return "\n";
}

// Creates the named report unless standard output takes it, tells the
// console which file it writes, and writes it. A named report takes the
// place of the earlier file only once it is whole.
int write_report(Dialogue& dialogue, const Settings& settings, PlatformFile* stream,
                 const Summary& summary) {
  const Platform& platform = *dialogue.platform;
  const char* output_name = settings.output_name;
  bool named = stream == nullptr;
  PlatformFile* file = named ? platform.create_report(platform.state, output_name) : stream;
  if (file == nullptr) {
    warn_name(dialogue, "Unable to create file ", output_name, "\n");
    return STATUS_FAILED;
  }
  say(dialogue, "Writing ");
  show_name(dialogue, output_name);
  say(dialogue, "\n");
  bool written = write_summary(platform, file, summary, settings.format, settings.log_text);
  FinishedReport finished{written ? ReportEnd::written : ReportEnd::discarded, nullptr};
  if (named) finished = platform.finish_report(platform.state, output_name, written);
  if (finished.end == ReportEnd::written) return STATUS_WRITTEN;
  if (finished.end == ReportEnd::not_replaced) {
    warn_name(dialogue, "Unable to replace file ", output_name, ": ");
    warn(dialogue, finished.reason);
    warn(dialogue, "\n");
  } else {
    warn_name(dialogue, "Unable to write file ", output_name, failure_words(finished.end));
  }
  return STATUS_FAILED;
}

// Reads the log, which it closes, orders its runs and writes the report.
int read_sort_and_write(Dialogue& dialogue, const Settings& settings, PlatformFile* stream) {
  const Platform& platform = *dialogue.platform;
  say(dialogue, "\nReading ...\n");
  Gathered gathered;
  gather_log(gathered, platform, settings.log_file, settings.selection, settings.type,
             settings.source, settings.sort);
  if (gathered.result != GatherResult::gathered) {
    release_gathered(gathered);
    if (stream != nullptr) platform.close_file(platform.state, stream);
    return report_not_read(dialogue, gathered.result, settings.log_name);
  }
  warn_left_out(dialogue, gathered.tally);
  warn_early_years(dialogue, settings, gathered);

  say(dialogue, "Sorting entries ...\n");
  order_gathered(gathered);

  say(dialogue, "Writing results...\n");
  int status = write_report(dialogue, settings, stream,
                            summary_of(gathered, settings.log_name, settings.given));
  release_gathered(gathered);
  return status;
}

// The dialogue, then reading, sorting and writing the report.
int summarise(const Platform& platform, const CommandLine& line) {
  const bool to_output = is_standard_stream(line.report);
  Dialogue dialogue = make_dialogue(platform, to_output, line.quiet);
  say(dialogue, "\nTelvane call log summary V 1.01  5/88\n");
  say(dialogue, "callsum: calls and time on line for every name and number\n\n");

  Settings settings;
  settings.format = line.format;
  settings.log_text = line.utf8 ? LogText::utf8 : LogText::as_it_stands;
  const bool real_dates = line.format == ReportFormat::json || line.format == ReportFormat::html;
  // The text report keeps its form of old, the first 8000 entries, unless
  // --all is given; CSV, JSON and HTML summarise every call.
  const bool every_entry = line.all || line.format != ReportFormat::text;
  settings.selection =
      EntrySelection{line.window, every_entry, line.match.count > 0 ? &line.match : nullptr,
                     line.first_year, real_dates};
  settings.given =
      GivenSelection{line.from, line.to, settings.selection.names, line.sort, line.top_count};
  settings.sort = line.run_sort;
  if (is_standard_stream(line.log)) settings.source = LogSource::standard_input;
  Answer settled = settle(dialogue, line, settings);
  end_dialogue(dialogue);
  if (settled != Answer::given) {
    if (settings.log_file != nullptr) platform.close_file(platform.state, settings.log_file);
    return settled == Answer::refused ? STATUS_USAGE : STATUS_FAILED;
  }
  ReportTarget target = prepare_report(dialogue, settings, to_output);
  if (!target.ready) {
    platform.close_file(platform.state, settings.log_file);
    return STATUS_FAILED;
  }

  return read_sort_and_write(dialogue, settings, target.stream);
}

}  // namespace

int run_callsum(int argc, const char* const* argv, const Platform& platform) {
  CommandLine line = read_command_line(argc, argv);
  if (line.refusal[0] != '\0') return refuse_options(platform, line.refusal);
  if (line.help) return print_text(platform, USAGE_TEXT);
  if (line.version) return print_text(platform, VERSION_TEXT);
  const char* refusal = stream_refusal(line);
  if (refusal == nullptr) refusal = script_refusal(line, platform);
  if (refusal != nullptr) {
    say_error(platform, refusal);
    return STATUS_USAGE;
  }
  return summarise(platform, line);
}

}  // namespace callsum
