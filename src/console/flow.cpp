// The order of a run: greeting, log file, summary type, output name,
// reading, sorting, writing.
#include <cstdio>
#include <cstring>

#include "calllog/call_log.h"
#include "console/dialogue.h"
#include "console/run.h"
#include "report/summary_report.h"

namespace callsum {

namespace {

// The prompt in open_log_file repeats this name, so the two must change together.
const char DEFAULT_LOG_NAME[] = "TELVANE.FON";

// Writes the parts one after another instead of formatting them into a buffer, so a name of any
// length can be shown, even an argument that was too long.
void say_name(Dialogue& dialogue, const char* before, const char* name, const char* after) {
  say(dialogue, before);
  say(dialogue, name);
  say(dialogue, after);
}

// Settles the log file name, from argument 1 once and then from the
// keyboard, until a file opens. Null when the user breaks off.
PlatformFile* open_log_file(Dialogue& dialogue, const char* argument, char* name) {
  const Platform& platform = *dialogue.platform;
  bool argument_tried = false;
  for (;;) {
    if (argument == nullptr || argument_tried) {
      say(dialogue, "Enter log filename <TELVANE.FON>: ");
      if (!edit_line(dialogue, name, NAME_LIMIT)) return nullptr;
      if (name[0] == '\0') {
        std::strcpy(name, DEFAULT_LOG_NAME);
        say(dialogue, DEFAULT_LOG_NAME);
      }
    } else {
      // Set before the length check, so that both a name too long and a file that does not open
      // lead to the keyboard on the next round.
      argument_tried = true;
      say_name(dialogue, "Log filename: ", argument, "");
      // A name of 79 characters still fits, as the caller's buffer has 80 bytes with the
      // terminator.
      if (std::strlen(argument) > NAME_LIMIT) {
        say(dialogue, " --- name too long\n\n");
        continue;
      }
      std::strcpy(name, argument);
    }
    PlatformFile* file = platform.open_for_reading(platform.state, name);
    if (file != nullptr) return file;
    say(dialogue, " --- file not found\n\n");
  }
}

// Settles the summary type and the output name. False when the user
// breaks off.
bool ask_report_settings(Dialogue& dialogue, int argc, const char* const* argv,
                         SummaryType& type, char* output_name) {
  return choose_summary_type(dialogue, type, argc > 2 ? argv[2] : "") &&
         choose_output_name(dialogue, output_name, argc > 3 ? argv[3] : "");
}

// Always returns 1, so that the caller can tell the reason and end the run in one statement. Any
// result but out_of_memory is told as a failed read.
int report_not_loaded(Dialogue& dialogue, LoadResult result, const char* log_name) {
  if (result == LoadResult::out_of_memory) {
    say(dialogue, "Not enough memory.\n");
    say(dialogue, "If you are running from TELVANE's DOS gateway (ALT-F4),\n");
    say(dialogue, "try again after exiting TELVANE using ALT-X.\n");
  } else {
    say_name(dialogue, "Unable to read file ", log_name, "\n");
  }
  return 1;
}

void warn_left_out(Dialogue& dialogue, long left_out) {
  // The fixed text takes 66 characters. Even with 11 for the int and 20 for a 64-bit long, the
  // line comes to 97 and is not cut.
  char line[120];
  std::snprintf(line, sizeof line,
                "Only the first %d call entries are summarised: %ld more were left out.\n",
                MAX_ENTRIES, left_out);
  say(dialogue, line);
}

// Creates the report, tells the console which file it writes, and writes
// it. A report that failed half way is removed. The exit status.
int write_report(Dialogue& dialogue, const char* output_name, const CallLog& log,
                 SummaryType type) {
  const Platform& platform = *dialogue.platform;
  PlatformFile* file = platform.create_for_writing(platform.state, output_name);
  // Nothing was created at this point, so there is no file to remove, unlike after a failed write.
  if (file == nullptr) {
    say_name(dialogue, "Unable to create file ", output_name, "\n");
    return 1;
  }
  say_name(dialogue, "Writing ", output_name, "\n");
  if (write_summary(platform, file, log, type, ReportFormat::text)) return 0;
  // Half a report could be taken for a whole one, so it goes before the failure is told.
  platform.remove_file(platform.state, output_name);
  say_name(dialogue, "Unable to write file ", output_name, "\n");
  return 1;
}

}  // namespace

// Asks everything first and then works without the keyboard: the log is loaded, sorted and written
// with the one summary type. Returns 0 when the report was written and 1 for a break or any
// failure.
int run_callsum(int argc, const char* const* argv, const Platform& platform) {
  Dialogue dialogue = make_dialogue(platform);
  say(dialogue, "\nTelvane call log summary V 1.01  5/88\n");
  say(dialogue, "callsum: calls and time on line for every name and number\n\n");

  char log_name[NAME_LIMIT + 1];
  char output_name[NAME_LIMIT + 1];
  SummaryType type = SummaryType::Combined;
  PlatformFile* log_file = open_log_file(dialogue, argc > 1 ? argv[1] : nullptr, log_name);
  // Without an open log the remaining questions are not asked.
  bool settled = log_file != nullptr &&
                 ask_report_settings(dialogue, argc, argv, type, output_name);
  // Called whether or not the questions were settled, so the terminal has its settings back on
  // every way out from here.
  platform.end_keys(platform.state);
  if (!settled) {
    if (log_file != nullptr) platform.close_file(platform.state, log_file);
    return 1;
  }
  // Has to come before write_report creates the file, or the report would be written over the
  // user's log.
  if (platform.is_same_file(platform.state, log_file, output_name)) {
    say_name(dialogue, "Unable to create file ", output_name, ": it is the log file\n");
    platform.close_file(platform.state, log_file);
    return 1;
  }

  say(dialogue, "\nReading ...\n");
  CallLog log{};
  LoadResult loaded = load_call_log(platform, log_file, log);
  if (loaded != LoadResult::loaded) return report_not_loaded(dialogue, loaded, log_name);
  // Entries left out draw a warning and no more: the run goes on, and its exit status stays that
  // of the report.
  if (log.left_out > 0) warn_left_out(dialogue, log.left_out);

  say(dialogue, "Sorting entries ...\n");
  sort_entries(*log.table, log.count, type);

  say(dialogue, "Writing results...\n");
  // The status is kept so that the log is released after a failed report as well.
  int status = write_report(dialogue, output_name, log, type);
  release_call_log(platform, log);
  return status;
}

}  // namespace callsum
