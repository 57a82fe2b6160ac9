/*
 * Drives whole runs of the program against a fake host and checks what each run leaves behind:
 * exit status, console and error text, files, and how much input was taken. A ProgramRun owns one
 * fake; a test fills in files, keys and faults first, then start() makes the platform from the
 * fake and calls run_callsum once, and the fake is inspected afterwards. Most tests walk a table
 * of cases and build a new ProgramRun for each, since files and counters stay in the fake.
 * Expected text is compared to the byte, so the order of prompts, phases and messages is part of
 * what is held fixed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calllog/call_log.h"
#include "console/command_line.h"
#include "console/dialogue.h"
#include "console/run_callsum.h"
#include "dialogue_texts.h"
#include "fake_platform.h"
#include "report/log_gathering.h"
#include "test_texts.h"

namespace callsum {
namespace {

// Worked length: 09:15:02 to 09:47:30 is 32 minutes 28 seconds, shown as 0:32:28 in the text
// report and as 1948 seconds in CSV.
const std::string ALICE = call_line("ALICE JONES  555-1234", "03/14/87", "09:15:02", "09:47:30");
// This call runs past midnight: from 23:59:00 to 00:01:30 is 2 minutes 30 seconds, so its total
// must come out as 0:02:30 and not as a negative or nearly day-long time.
const std::string BOB = call_line("BOB SMITH  555-9876", "12/31/87", "23:59:00", "00:01:30");
const std::string LOG = ALICE + "\r\n" + BOB + "\r\n";

// The combined text report of LOG, byte for byte. The heading's dates are those of the first and
// last entry, names are padded to 46 columns, and lines end in CR LF. Many tests compare against
// this, so a change of layout shows up here first.
const std::string REPORT =
    "\r\nSummary of Telvane call log from 03/14/87 to 12/31/87\r\n\r\n"
    "NAME                                 NUMBER     CALLS      TOTAL    NOT LOGGED\r\n" +
    padded("ALICE JONES  555-1234", 46) + "      1     0:32:28       0\r\n" +
    padded("BOB SMITH  555-9876", 46) + "      1     0:02:30       0\r\n";

// One run with its own fake host. The setters return the object itself, so that a test can chain
// them in front of start().
struct ProgramRun {
  FakeHost fake;
  // Starts at -1, which is none of the statuses 0, 1 and 2, so a run that was never started cannot
  // pass a status check.
  int status = -1;

  // Each run begins with calls.log as its sole file. Tests rely on this when they count files: a
  // count of 1 after the run means that no report and no temporary file was left.
  ProgramRun() { fake.files["calls.log"] = LOG; }
  // Queues the bytes that standard input will give. Whether they act as single keys or as piped
  // lines depends on at_terminal().
  ProgramRun& keys(const std::string& typed) {
    fake.type(typed);
    return *this;
  }
  // Turns standard input into a terminal. Without this call a run counts as piped, where a refusal
  // ends the run instead of asking again.
  ProgramRun& at_terminal() {
    fake.terminal = true;
    return *this;
  }
  // Runs the program to its end. Keys, files and faults have to be set before this call, because
  // the whole run happens inside it. The pointers in the arguments need to live only until it
  // returns.
  ProgramRun& start(std::vector<const char*> arguments) {
    // The program's own name goes first, as in a real argv. The vector was taken by value, so the
    // caller's table of cases is not changed.
    arguments.insert(arguments.begin(), "callsum");
    Platform platform = fake.platform();
    // The array holds exactly argc pointers, with no null after the last one, so the run has to go
    // by the count.
    status = run_callsum(static_cast<int>(arguments.size()), arguments.data(), platform);
    return *this;
  }
};

// Arguments are echoed as if they had been typed, which keeps the console the same in both ways of
// answering. The fourth name is passed over without a message.
TEST(RunCallsum, AllThreeArgumentsReadNoKey) {
  ProgramRun run;
  run.start({"calls.log", "c", "out.txt", "ignored"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.fake.console, GREETING + "Log filename: calls.log" + MENU + "C\n" + OUTPUT_PROMPT +
                                  "out.txt\n" + PHASES + "Writing out.txt\n");
  EXPECT_EQ(run.fake.files["out.txt"], REPORT);
  // With all three answers given, standard input must not be touched even once, so that a script's
  // own input stays whole.
  EXPECT_EQ(run.fake.input_reads, 0);
  EXPECT_EQ(run.fake.open_files, 0);
  // Memory reserved through the platform is given back by the end of the run, as are the files
  // opened.
  EXPECT_EQ(run.fake.reserved_bytes, 0u);
}

TEST(RunCallsum, AsksForWhatTheArgumentsLeaveOpen) {
  ProgramRun run;
  // The refused argument leads to the prompt, "nope" to the prompt again, and calls.log is
  // accepted. The menu then takes the single key m with no Enter after it, so the bytes that
  // follow, out.txt and CR, already answer the output prompt.
  run.at_terminal().keys("nope\rcalls.log\rmout.txt\r").start({"missing.log"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.fake.console, GREETING + "Log filename: missing.log --- file not found\n\n" +
                                  LOG_PROMPT + "nope --- file not found\n\n" + LOG_PROMPT +
                                  "calls.log" + MENU + "M\n" + OUTPUT_PROMPT + "out.txt\n" +
                                  PHASES + "Writing out.txt\n");
  EXPECT_EQ(run.fake.files.count("out.txt"), 1u);
}

TEST(RunCallsum, EmptyAnswersTakeTheDefaults) {
  ProgramRun run;
  // The default log has to exist for this test, since the constructor supplies calls.log alone.
  run.fake.files["TELVANE.FON"] = LOG;
  // Three empty lines answer the three questions: the first gives TELVANE.FON, the second the
  // combined summary and the third LOG.ALL. The input is piped here, so a CR ends a piped line as
  // well.
  run.keys("\r\r\r").start({});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.fake.console, GREETING + LOG_PROMPT + "TELVANE.FON" + MENU + "C\n" + OUTPUT_PROMPT +
                                  "LOG.ALL\n" + PHASES + "Writing LOG.ALL\n");
  EXPECT_EQ(run.fake.files["LOG.ALL"], REPORT);
}

TEST(RunCallsum, AMissingDefaultLogIsAskedForAgain) {
  ProgramRun run;
  // The empty answer stands for TELVANE.FON, which this fake does not hold, so the prompt comes
  // back. Esc then breaks off the run, and the console ends with the line break that closes the
  // open prompt.
  run.at_terminal().keys("\r\x1b").start({});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.fake.console,
            GREETING + LOG_PROMPT + "TELVANE.FON --- file not found\n\n" + LOG_PROMPT + "\n");
}

TEST(RunCallsum, ADirectoryIsNoLog) {
  ProgramRun run;
  // The name is entered as a file and also as a directory, so looking it up succeeds and the
  // refusal must come from its being a directory. The user sees the same words as for a file that
  // is not there.
  run.fake.files["folder"] = "";
  run.fake.directories.push_back("folder");
  run.at_terminal().keys("calls.log\r").start({"folder", "c", "out.txt"});
  EXPECT_EQ(run.status, 0);
  // The position found must be the length of the greeting, which means that the refusal follows it
  // directly with nothing in between.
  EXPECT_EQ(run.fake.console.find("Log filename: folder --- file not found\n\n" + LOG_PROMPT +
                                  "calls.log" + MENU),
            GREETING.size());
}

TEST(RunCallsum, ALogNameTooLongIsNeverCut) {
  // A name may have 79 characters, so 80 is the shortest that is too long.
  const std::string long_name(80, 'n');
  ProgramRun run;
  // A readable log waits under the first 79 characters. If the name were cut to fit, that file
  // would open and the refusal expected below would not appear.
  run.fake.files[long_name.substr(0, 79)] = LOG;
  run.at_terminal().keys("calls.log\r").start({long_name.c_str(), "c", "out.txt"});
  EXPECT_EQ(run.status, 0);
  // A search with rfind from position 0 can match only at the start, so this asks whether the
  // console begins with the text.
  EXPECT_EQ(run.fake.console.rfind(GREETING + "Log filename: " + long_name +
                                       " --- name too long\n\n" + LOG_PROMPT + "calls.log" + MENU,
                                   0),
            0u);
}

// One name in two forms: the bytes given to the program and the text the console may show for
// them.
struct ShownName {
  const char* what;
  std::string given;
  std::string shown;
};

// A name's control characters reach the console as '?', on every line
// that shows it; the file is still the one of the name given.
TEST(RunCallsum, ControlCharactersOfNamesAreShownAsQuestionMarks) {
  const ShownName names[] = {
      {"Esc and BEL of a title and a clear", "x\x1b]2;pwned\x07\x1b[2J", "x?]2;pwned??[2J"},
      {"CR, LF and Tab", "a\rb\nc\td", "a?b?c?d"},
      {"Del and the first control code", "\x7f\x01z", "??z"},
      {"an 8-bit byte stays", "caf\xc8", "caf\xc8"},
  };
  // Each name goes through four runs, which end at different points: a whole report, a log that is
  // not found, a log that fails while being read, and a report that fails while being written.
  // Between them they reach the different messages that carry a name.
  for (const ShownName& c : names) {
    SCOPED_TRACE(c.what);
    const std::string log = c.given + ".log";
    const std::string report = c.given + ".txt";
    const std::string shown_log = c.shown + ".log";
    const std::string shown_report = c.shown + ".txt";

    ProgramRun written;
    written.fake.files[log] = LOG;
    written.start({log.c_str(), "c", report.c_str()});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.fake.console, GREETING + "Log filename: " + shown_log + MENU + "C\n" +
                                        OUTPUT_PROMPT + shown_report + "\n" + PHASES + "Writing " +
                                        shown_report + "\n");
    // The report is looked up under the name as given, control characters included, which shows
    // that the replacement is for display alone.
    EXPECT_EQ(written.fake.files[report], REPORT);

    // The log is not put into the fake, so the argument is refused. Input is piped here, hence
    // status 2 and a second line on standard error with the platform's reason, and that line must
    // show the replaced name too.
    ProgramRun missing;
    missing.start({log.c_str(), "c", report.c_str()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.fake.console, GREETING + "Log filename: " + shown_log + NOT_FOUND);
    EXPECT_EQ(missing.fake.errors,
              "callsum: " + shown_log + ": " + std::string(FakeHost::NOT_FOUND) + "\n");

    ProgramRun unread;
    unread.fake.files[log] = LOG;
    // The log still opens, so the name is accepted and the fault appears only after "Reading ...".
    // That makes it a failed run with status 1, not a refused argument with status 2.
    unread.fake.read_error_after = 100;
    unread.start({log.c_str(), "c", report.c_str()});
    EXPECT_EQ(unread.status, 1);
    EXPECT_TRUE(
        unread.fake.console.ends_with("\nReading ...\nUnable to read file " + shown_log + "\n"));

    ProgramRun unwritten;
    unwritten.fake.files[log] = LOG;
    // The report needs more room than this, so the file can be created and the failure follows the
    // "Writing" line. The name is shown twice and must be replaced both times.
    unwritten.fake.write_capacity = 10;
    unwritten.start({log.c_str(), "c", report.c_str()});
    EXPECT_EQ(unwritten.status, 1);
    EXPECT_TRUE(unwritten.fake.console.ends_with("Writing " + shown_report +
                                                 "\nUnable to write file " + shown_report + "\n"));
  }
}

// One way of breaking off the dialogue: the names already given on the command line, and the keys
// typed up to the break.
struct BreakCase {
  const char* what;
  std::vector<const char*> arguments;
  std::string keys;
};

TEST(RunCallsum, ABreakEndsTheRunWithoutAReport) {
  // The breaks cover all three questions. At the menu the key x chooses nothing and the question
  // stays open, so the Esc after it is still a break at the menu. Keys that run out in the middle
  // of an answer count as a break too: the half-typed name "out" is not taken.
  const BreakCase cases[] = {
      {"Ctrl-C at the log prompt", {}, "ca\x03"},
      {"Esc at the log prompt", {}, "\x1b"},
      {"Ctrl-C at the menu", {"calls.log"}, "\x03"},
      {"Esc at the menu", {"calls.log"}, "x\x1b"},
      {"Ctrl-C at the output prompt", {"calls.log", "y"}, "ou\x03"},
      {"end of input at the output prompt", {"calls.log", "y"}, "out"},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.at_terminal().keys(c.keys).start(c.arguments);
    EXPECT_EQ(run.status, 1);
    // The one file is the log that the constructor put there.
    EXPECT_EQ(run.fake.files.size(), 1u) << "no report";
    // The terminal must leave key mode on this way out as well, or the user's shell would be left
    // with changed settings.
    EXPECT_FALSE(run.fake.keys_raw) << "terminal settings given back";
    EXPECT_EQ(run.fake.open_files, 0);
    // A break ends the run inside the dialogue, so the reading phase must not have been announced.
    EXPECT_EQ(run.fake.console.find("Reading"), std::string::npos);
  }
}

TEST(RunCallsum, KeyModeLastsToTheEndOfTheDialogue) {
  ProgramRun run;
  // The first answer is a line, the second the single key y, and the last an empty line that takes
  // the default report name.
  run.at_terminal().keys("calls.log\ry\r").start({});
  EXPECT_EQ(run.status, 0);
  // Key mode is entered once for all three questions and not once for each, so keys typed ahead
  // meet the same mode throughout.
  EXPECT_EQ(run.fake.keys_begun, 1);
  EXPECT_FALSE(run.fake.keys_raw);
}

// A fault to set in the fake and the last lines the console must then show.
struct FailureCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table capture nothing and can change only the
  // fake handed to them.
  void (*prepare)(FakeHost&);
  // The report's name, which also stands in some of the messages.
  std::string output;
  std::string message;
};

TEST(RunCallsum, FailuresEndWithStatus1AndAMessage) {
  // The messages also fix the order of the steps. Memory and read errors follow "Reading ..."
  // directly; a report that cannot be created is told after the phases but before any "Writing"
  // line; a full disk is told after that line. In the last case ./calls.log leads to the same file
  // as calls.log, so comparing the names as text would not be enough to protect the log.
  const FailureCase cases[] = {
      {"no memory for the entries", [](FakeHost& fake) { fake.fail_reserve_call = 2; }, "out.txt",
       "\nReading ...\nNot enough memory.\n"
       "If you are running from TELVANE's DOS gateway (ALT-F4),\n"
       "try again after exiting TELVANE using ALT-X.\n"},
      {"a read error on the log", [](FakeHost& fake) { fake.read_error_after = 100; }, "out.txt",
       "\nReading ...\nUnable to read file calls.log\n"},
      {"the report cannot be created", [](FakeHost& fake) { fake.fail_create = true; }, "out.txt",
       PHASES + "Unable to create file out.txt\n"},
      {"the disk is full", [](FakeHost& fake) { fake.write_capacity = 10; }, "out.txt",
       PHASES + "Writing out.txt\nUnable to write file out.txt\n"},
      {"the output is the log by another name",
       [](FakeHost& fake) { fake.aliases["./calls.log"] = "calls.log"; }, "./calls.log",
       "Unable to create file ./calls.log: it is the log file\n"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    c.prepare(run.fake);
    run.start({"calls.log", "c", c.output.c_str()});
    EXPECT_EQ(run.status, 1);
    const std::string& console = run.fake.console;
    // This must stop the test on failure: the subtraction below is unsigned, and with a console
    // shorter than the message it would wrap and make substr throw.
    ASSERT_GE(console.size(), c.message.size());
    EXPECT_EQ(console.substr(console.size() - c.message.size()), c.message);
    // Files are counted before one is looked up by name, because indexing a standard map adds a
    // key that is not there and would change the count.
    EXPECT_EQ(run.fake.files.size(), 1u) << "no report";
    EXPECT_EQ(run.fake.files["calls.log"], LOG) << "the log intact";
    EXPECT_EQ(run.fake.open_files, 0);
  }
}

// A fault, the status it leads to, and whether the new report has taken the earlier one's place.
struct ReplacementCase {
  const char* what;
  void (*prepare)(FakeHost&);
  int status;
  bool replaced;
};

// The report's name holds the earlier file until the whole report takes
// its place, and the new file never stays beside it.
TEST(RunCallsum, AnEarlierReportIsReplacedWholeOrNotAtAll) {
  const std::string earlier = "an earlier report\r\n";
  // In the closing case every write succeeds and the loss shows only when the file is closed. The
  // earlier report must still be there, so the new file may take its place only after a close
  // without error.
  const ReplacementCase cases[] = {
      {"a whole report", [](FakeHost&) {}, 0, true},
      {"the disk is full", [](FakeHost& fake) { fake.write_capacity = 100; }, 1, false},
      {"closing loses data", [](FakeHost& fake) { fake.fail_close_after_write = true; }, 1, false},
      {"the report cannot be created", [](FakeHost& fake) { fake.fail_create = true; }, 1, false},
  };
  for (const ReplacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.fake.files["old/out.txt"] = earlier;
    // The report is named through a link. The file it leads to has to be replaced, not the link
    // itself, which is why the contents are checked under old/out.txt.
    run.fake.aliases["link.txt"] = "old/out.txt";
    c.prepare(run.fake);
    run.start({"calls.log", "c", "link.txt"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.fake.files["old/out.txt"], c.replaced ? REPORT : earlier);
    // The two files are the log and the earlier report. A temporary file left behind, or a new
    // file under link.txt, would make three.
    EXPECT_EQ(run.fake.files.size(), 2u) << "no new file left beside it";
    EXPECT_EQ(run.fake.open_files, 0);
  }
}

// One ending of the writing step: the fault, the status, the text that closes the console, and
// what the report's name holds afterwards.
struct FinishCase {
  const char* what;
  void (*prepare)(FakeHost&);
  int status;
  std::string after;  // the console after "Writing out.txt"
  std::string left;   // in out.txt
};

// The console says which step failed and what the name then holds: the
// earlier file, or, for a report written in place, nothing at all.
TEST(RunCallsum, AReportThatDoesNotEndWholeIsToldWhatTheNameHolds) {
  const std::string earlier = "an earlier report\r\n";
  // With a refusal to replace, the new file is dropped, the earlier text stays and the platform's
  // reason is added to the message. With a closed folder no new file can be made beside the old
  // one, so the report is written straight into it. The earlier text is then lost, and when the
  // disk fills up the file is emptied so that half a report cannot pass for a whole one.
  const FinishCase cases[] = {
      {"the new file may not take the name's place",
       [](FakeHost& fake) { fake.replace_refusal = "not the runner's to replace"; }, 1,
       "Unable to replace file out.txt: not the runner's to replace\n", earlier},
      {"a whole report written in place", [](FakeHost& fake) { fake.folder_closed = true; }, 0, "",
       REPORT},
      {"a report written in place that fills the disk",
       [](FakeHost& fake) {
         // Both faults are needed: the closed folder forces writing in place, and the small
         // capacity makes that writing fail partway.
         fake.folder_closed = true;
         fake.write_capacity = 100;
       },
       1, "Unable to write file out.txt: the report is incomplete and was emptied\n", ""},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.fake.files["out.txt"] = earlier;
    c.prepare(run.fake);
    run.start({"calls.log", "c", "out.txt"});
    EXPECT_EQ(run.status, c.status);
    // For the whole report nothing may follow the "Writing" line, as the text after it is empty in
    // that case.
    EXPECT_TRUE(run.fake.console.ends_with(PHASES + "Writing out.txt\n" + c.after))
        << run.fake.console;
    EXPECT_EQ(run.fake.files["out.txt"], c.left);
    EXPECT_EQ(run.fake.files.size(), 2u) << "no new file left beside it";
    EXPECT_EQ(run.fake.open_files, 0);
  }
}

// A log of a given length, the options of the run, and what the console and the report must say
// about the number of calls.
struct LimitCase {
  const char* what;
  int entries;
  std::vector<const char*> options;
  std::string warning;  // empty: none
  std::string count;    // how the report shows ALICE's calls
};

// The text report keeps the first 8000 entries unless --all is given, and
// says how many it left out; CSV, JSON and HTML hold every call.
TEST(RunCallsum, TheTextReportKeeps8000EntriesAndWarnsOfTheRest) {
  const std::string warned = "Only the first 8000 call entries are summarised: ";
  // The limit is tested on both sides. Exactly 8000 entries give no warning; 8001 give "1 more
  // was" and 8003 give "3 more were", while the text report counts 8000 in each. The counts looked
  // for include their neighbouring characters, so that 8003 cannot be matched inside a longer
  // number.
  const LimitCase cases[] = {
      {"three more", MAX_ENTRIES + 3, {}, "3 more were left out", "   8000 "},
      {"one more", MAX_ENTRIES + 1, {}, "1 more was left out", "   8000 "},
      {"none more", MAX_ENTRIES, {}, "", "   8000 "},
      {"--all", MAX_ENTRIES + 3, {"--all"}, "", "   8003 "},
      {"CSV", MAX_ENTRIES + 3, {"--csv"}, "", ",8003,"},
      {"JSON", MAX_ENTRIES + 1, {"--json"}, "", "\"calls\": 8001,"},
      {"HTML", MAX_ENTRIES + 3, {"--html"}, "", "<td>8003</td>"},
      {"CSV with --all as before", MAX_ENTRIES + 3, {"--all", "--csv"}, "", ",8003,"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    std::string log;
    // The same call is repeated, so all entries fall into one group and its count equals the
    // number of entries summarised.
    for (int i = 0; i < c.entries; ++i) log += ALICE + "\r\n";
    run.fake.files["calls.log"] = log;
    std::vector<const char*> arguments = c.options;
    arguments.insert(arguments.end(), {"calls.log", "c", "out.txt"});
    run.start(arguments);
    EXPECT_EQ(run.status, 0);
    // With no warning expected this is empty, and the search below then requires the "Reading" and
    // "Sorting" lines to be adjacent. The same check thus proves both that a warning is there and
    // that none is.
    const std::string told =
        c.warning.empty() ? "" : warned + c.warning + " (--all summarises every one).\n";
    EXPECT_NE(run.fake.console.find("\nReading ...\n" + told + "Sorting entries ...\n"),
              std::string::npos);
    EXPECT_NE(run.fake.files["out.txt"].find(c.count), std::string::npos);
  }
}

// A log whose two-digit years may fall below 80, the kind of summary asked for, and whether the
// console should speak of it.
struct EarlyYearsCase {
  const char* what;
  std::vector<const char*> arguments;  // before the log, the type and the report
  const char* year;                    // of the second call
  const char* type;
  bool warned;
  // Two calls of one name as long as the ordering looks, which share a
  // key where their periods agree: their dates, when given.
  std::vector<const char*> long_name_dates = {};
};

// A report by period that reads years 00 to 79 as 1900 to 1979 says so
// after "Reading ...", and its report is as it always was.
TEST(RunCallsum, SaysWhenYearsBefore1980AreReadAs19yy) {
  // A year of 03 is taken as 1903 and warned of, 79 is the last that is, and 80 is not. Giving any
  // first year silences the line, even 1900, which reads the years the same way, because the
  // choice was then made openly. The combined summary shows no periods and says nothing. Weeks are
  // the hard case: 12/31/79 and 01/01/80 share one, so looking only at the group's first call,
  // that of 1980, would miss the one of 1979.
  const EarlyYearsCase cases[] = {
      {"by year", {}, "03", "y", true},
      {"by month", {"--csv"}, "79", "m", true},
      {"a year 80", {}, "80", "y", false},
      {"a year of no digits", {}, "0A", "m", false},
      // Its group comes first in the order, before the one of 1903.
      {"one of no digits, then 03", {}, " 1", "y", true, {"01/02/03"}},
      {"combined", {}, "03", "c", false},
      {"with a first year", {"--first-year", "1980"}, "03", "y", false},
      {"even one that reads 19yy", {"--first-year=1900"}, "03", "m", false},
      {"by day", {}, "03", "d", true},
      {"by quarter with a first year", {"--first-year", "1980"}, "03", "q", false},
      // The week's first call in the log is of 1980, its second of 1979.
      {"by a week of 1979 and 1980", {"--json"}, "80", "w", true, {"01/01/80", "12/31/79"}},
      {"by a week of 1980 and 1981", {}, "80", "w", false, {"01/01/81", "12/31/80"}},
  };
  const std::string line =
      "Years 00 to 79 were read as 1900 to 1979; --first-year 1980 reads them as 2000 to 2079.\n";
  for (const EarlyYearsCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    // LOG itself has only years of 87, so a warning can come only from the calls added here.
    run.fake.files["calls.log"] =
        LOG + call_line("CAROL", std::string("01/02/") + c.year, "10:00:00", "10:20:00") + "\r\n";
    // These calls share a name of 50 characters and so may fall into one group, where a year below
    // 80 can stand behind one that gives no cause for warning.
    for (const char* date : c.long_name_dates) {
      run.fake.files["calls.log"] +=
          call_line(std::string(50, 'L'), date, "10:00:00", "10:20:00") + "\r\n";
    }
    std::vector<const char*> arguments = c.arguments;
    arguments.insert(arguments.end(), {"calls.log", c.type, "out.txt"});
    run.start(arguments);
    EXPECT_EQ(run.status, 0);
    const std::string warning = "\nReading ...\n" + line + "Sorting entries ...\n";
    // The search result is compared with the expectation as a truth value, so the same line covers
    // the cases with and without a warning.
    EXPECT_EQ(run.fake.console.find(warning) != std::string::npos, c.warned) << run.fake.console;
    // Counting catches what the search above would not: a warning told twice, or one that appears
    // at some other place when none is due.
    EXPECT_EQ(count_of(run.fake.console, "Years 00"), c.warned ? 1u : 0u);
  }
}

// One quiet run, either piped or at a terminal, with the exact text of standard error.
struct QuietCase {
  const char* what;
  std::vector<const char*> arguments;  // --quiet comes first
  bool terminal;
  std::string keys;
  int status;
  std::string errors;  // standard error; standard output holds nothing, or the report on -
  bool written;        // out.txt, or standard output with -, holds the report
};

// A quiet run tells errors and warnings alone, on standard error, and
// shows a question put to a terminal with its prompt, its answer and why
// an answer or argument is refused there.
TEST(RunCallsum, AQuietRunTellsOnlyErrorsAndWarningsAndTheQuestionsAsked) {
  const std::string too_long(80, 'r');
  // This refusal is for a typed answer. It differs from the one for a TYPE argument because D, W
  // and Q are accepted only on the command line.
  const std::string menu_refusal =
      "callsum: a menu answer must begin with C, Y or M (an empty line is C); D, W and Q are "
      "given as TYPE\n";
  // The same wrong answer ends differently by the kind of input. Piped, "nope" gives one line and
  // status 2; at a terminal the prompt, the refusal and the second prompt all appear and the run
  // goes on to status 0. Only questions really asked are shown: with a refused log argument and
  // the other two given, the text stops after the accepted log name, without menu or output
  // prompt.
  const QuietCase cases[] = {
      {"all three arguments", {"calls.log", "c", "out.txt"}, false, "", 0, "", true},
      {"answers piped", {}, false, "calls.log\nc\nout.txt\n", 0, "", true},
      {"the report on standard output", {"calls.log", "c", "-"}, false, "", 0, "", true},
      {"a piped log that does not open",
       {},
       false,
       "nope\ncalls.log\n",
       2,
       "callsum: nope: " + std::string(FakeHost::NOT_FOUND) + "\n",
       false},
      {"a piped menu answer that chooses nothing",
       {},
       false,
       "calls.log\nx\n",
       2,
       menu_refusal,
       false},
      {"piped input that ends at the menu",
       {},
       false,
       "calls.log\n",
       1,
       "callsum: standard input ended before the summary type was given\n",
       false},
      {"the arguments at a terminal", {"calls.log", "c", "out.txt"}, true, "", 0, "", true},
      {"every question at a terminal",
       {},
       true,
       "nope\rcalls.log\rcout.txt\r",
       0,
       LOG_PROMPT + "nope --- file not found\n\n" + LOG_PROMPT + "calls.log" + MENU + "C\n" +
           OUTPUT_PROMPT + "out.txt\n",
       true},
      {"a log argument refused at a terminal",
       {"missing.log", "c", "out.txt"},
       true,
       "calls.log\r",
       0,
       "Log filename: missing.log --- file not found\n\n" + LOG_PROMPT + "calls.log\n",
       true},
      {"a type argument refused at a terminal",
       {"calls.log", "x", "out.txt"},
       true,
       "c",
       0,
       MENU + "C\n",
       true},
      {"a report argument refused at a terminal",
       {"calls.log", "c", too_long.c_str()},
       true,
       "out.txt\r",
       0,
       OUTPUT_PROMPT + too_long + " --- name too long\n\n" + OUTPUT_PROMPT + "out.txt\n",
       true},
      {"a break at a terminal", {"calls.log"}, true, "\x03", 1, MENU + "\n", false},
  };
  for (const QuietCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    std::vector<const char*> arguments = c.arguments;
    arguments.insert(arguments.begin(), "--quiet");
    if (c.terminal) run.at_terminal();
    run.keys(c.keys).start(arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.fake.console, "");
    EXPECT_EQ(run.fake.errors, c.errors);
    // The check for an empty list comes first, since calling back() on an empty vector is
    // undefined.
    const bool to_output = !c.arguments.empty() && std::string(c.arguments.back()) == "-";
    // The fake keeps a report sent to standard output apart from console text, so here it must be
    // the report alone, or empty when the report went elsewhere or was not written.
    EXPECT_EQ(run.fake.files[FakeHost::STANDARD_OUTPUT], c.written && to_output ? REPORT : "");
    // Asked with count and before any lookup of out.txt by index, which could itself create the
    // entry.
    EXPECT_EQ(run.fake.files.count("out.txt"), c.written && !to_output ? 1u : 0u);
    if (c.written && !to_output) {
      EXPECT_EQ(run.fake.files["out.txt"], REPORT);
    }
  }
}

// A quiet run still warns of what it leaves out, and tells a failure.
TEST(RunCallsum, AQuietRunTellsWarningsAndFailures) {
  std::string log;
  for (int i = 0; i < MAX_ENTRIES + 2; ++i) log += ALICE + "\r\n";
  // The month "1x" is not a number, so the entry has no place in a window of dates.
  const std::string unplaced =
      call_line("NOT PLACED  555-0102", "1x/02/88", "10:00:00", "10:00:01");
  ProgramRun crowded;
  // Of 8004 entries the window first takes out the two that cannot be placed. That leaves 8002, of
  // which the limit keeps 8000, so each warning speaks of two. Were the limit applied first, it
  // would report four.
  crowded.fake.files["calls.log"] = log + unplaced + "\r\n" + unplaced + "\r\n";
  crowded.start({"--quiet", "--to", "1999", "calls.log", "c", "out.txt"});
  EXPECT_EQ(crowded.status, 0);
  EXPECT_EQ(crowded.fake.console, "");
  const std::string& errors = crowded.fake.errors;
  EXPECT_EQ(errors.rfind("2 call entries were left out: their dates cannot be placed", 0), 0u);
  EXPECT_TRUE(
      errors.ends_with("\nOnly the first 8000 call entries are summarised: 2 more were left out"
                       " (--all summarises every one).\n"));
  // Two line ends mean two warnings and nothing else, since the start and the end of the text have
  // been checked already.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2);
  ProgramRun failed;
  failed.fake.fail_create = true;
  // The option stands between the names here and has to work just the same.
  failed.start({"calls.log", "--quiet", "c", "out.txt"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.fake.console, "");
  EXPECT_EQ(failed.fake.errors, "Unable to create file out.txt\n");
}

// The options of a run and the piece of the report that shows how the name was written.
struct Utf8Case {
  std::vector<const char*> options;
  std::string name;  // as the report shows it
};

// --utf8 writes the text report and CSV in UTF-8; JSON is so with it or
// without.
TEST(RunCallsum, Utf8WritesTheLogsTextInUtf8) {
  // The name holds two bytes above 0x7F, 0x82 and 0x81, which the UTF-8 form below writes as C3 A9
  // and C3 BC.
  const std::string log =
      call_line("CAF\x82 M\x81LLER  555-0100", "03/14/87", "09:15:02", "09:47:30") + "\r\n";
  const std::string bytes = "CAF\x82 M\x81LLER  555-0100";
  const std::string utf8 = "CAF\xC3\xA9 M\xC3\xBCLLER  555-0100";
  const Utf8Case cases[] = {
      {{}, padded(bytes, 46) + "      1 "},
      {{"--utf8"}, padded(utf8, 46 + 2) + "      1 "},
      {{"--csv"}, "\r\n,," + bytes + ",1,"},
      {{"--csv", "--utf8"}, "\r\n,," + utf8 + ",1,"},
      {{"--json"}, "\"name\": \"" + utf8 + "\""},
      {{"--utf8", "--json"}, "\"name\": \"" + utf8 + "\""},
  };
  // Keeps the first JSON report, so that the one made with --utf8 can be compared with it as a
  // whole and not only by the name.
  std::string json;
  for (const Utf8Case& c : cases) {
    ProgramRun run;
    run.fake.files["calls.log"] = log;
    std::vector<const char*> arguments = c.options;
    arguments.insert(arguments.end(), {"calls.log", "c", "out.txt"});
    run.start(arguments);
    EXPECT_EQ(run.status, 0);
    const std::string& report = run.fake.files["out.txt"];
    EXPECT_NE(report.find(c.name), std::string::npos) << report;
    // Wrapping one side in a string makes this a comparison of text; two char pointers would be
    // compared as addresses.
    if (!c.options.empty() && c.options.back() == std::string("--json")) {
      if (json.empty()) json = report;
      EXPECT_EQ(report, json);
    }
  }
}

// The window's report is that of the log with the entries outside it
// removed, its heading's dates those of the first and last inside.
TEST(RunCallsum, AWindowSummarisesTheEntriesInsideIt) {
  const std::string CAROL = call_line("CAROL KING  555-0001", "01/02/88", "10:00:00", "10:20:00");
  // The month is "1 ", which cannot be read as a date. Such an entry is left out of any window and
  // is told of, unlike entries that are merely outside it.
  const std::string UNPLACED = call_line("DAN", "1 /02/88", "10:00:00", "10:20:00");
  const std::string all = LOG + CAROL + "\r\n" + UNPLACED + "\r\n" + ALICE + "\r\n";
  ProgramRun window;
  window.fake.files["calls.log"] = all;
  // The window begins on BOB's own date and --to 1988 reaches to the end of that year, so both
  // ends are inclusive. BOB and CAROL stay in. Both ALICE entries of March 1987 drop out silently,
  // and DAN accounts for the single warning.
  window.start({"--from=1987-12-31", "--to", "1988", "calls.log", "c", "out.txt"});
  EXPECT_EQ(window.status, 0);
  EXPECT_NE(window.fake.console.find("\nReading ...\n"
                                     "1 call entry was left out: its date cannot be placed.\n"
                                     "Sorting entries ...\n"),
            std::string::npos);
  // The expected report is made by the program itself from a log holding just the two entries
  // inside, so this test does not depend on the layout.
  ProgramRun by_hand;
  by_hand.fake.files["calls.log"] = BOB + "\r\n" + CAROL + "\r\n";
  by_hand.start({"calls.log", "c", "out.txt"});
  EXPECT_EQ(window.fake.files["out.txt"], by_hand.fake.files["out.txt"]);
  EXPECT_NE(window.fake.files["out.txt"].find("from 12/31/87 to 01/02/88"), std::string::npos);

  // A window with no entry in it is no failure: the run ends with status 0 and the report is
  // empty, without even a heading.
  ProgramRun empty;
  empty.fake.files["calls.log"] = all;
  empty.start({"--from", "1990", "calls.log", "m", "out.txt"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.fake.files["out.txt"], "");
}

TEST(RunCallsum, CsvIsChosenOnTheCommandLineOnly) {
  // A combined summary has no period, so the year and month fields are empty and each row starts
  // with two commas. The seconds agree with the totals: 32 × 60 + 28 is 1948, and 2 × 60 + 30 is
  // 150.
  const std::string csv =
      "year,month,name,calls,seconds,total,not_logged\r\n"
      ",,ALICE JONES  555-1234,1,1948,0:32:28,0\r\n"
      ",,BOB SMITH  555-9876,1,150,0:02:30,0\r\n";
  ProgramRun to_file;
  // The last line is empty, so the default report name is used although the format is CSV.
  to_file.keys("calls.log\nc\n\n").start({"--csv"});
  EXPECT_EQ(to_file.status, 0);
  EXPECT_EQ(to_file.fake.files["LOG.ALL"], csv) << "the default name is kept";
  EXPECT_EQ(to_file.fake.console, GREETING + LOG_PROMPT + "calls.log" + MENU + "C\n" +
                                      OUTPUT_PROMPT + "LOG.ALL\n" + PHASES + "Writing LOG.ALL\n");

  ProgramRun to_output;
  to_output.start({"calls.log", "c", "-", "--csv"});
  EXPECT_EQ(to_output.status, 0);
  EXPECT_EQ(to_output.fake.files[FakeHost::STANDARD_OUTPUT], csv);
  // With "-" as the report, the dialogue and the phases move to standard error, so that standard
  // output can be piped on as pure CSV.
  EXPECT_EQ(to_output.fake.console, "");
  EXPECT_TRUE(to_output.fake.errors.ends_with(PHASES + "Writing -\n"));
}

// One refused answer and the traces it leaves: on the console, on standard error, and in the
// position of the input.
struct RefusalCase {
  const char* what;
  std::vector<const char*> arguments;
  std::string keys;   // the piped answers
  std::string shown;  // the console after the greeting
  std::string error;  // standard error
  int keys_read;      // bytes of input taken
};

// From a pipe, whatever a terminal would be asked again ends the run with
// status 2 and a line on standard error, reading nothing more.
TEST(RunCallsum, APipeEndsTheRunAtTheFirstRefusal) {
  const std::string too_long(80, 'n');
  // What the console shows once the log argument has been accepted and the type is being settled.
  const std::string from_argument = "Log filename: calls.log" + MENU;
  // The bytes taken show where reading stopped. "nope" and its line end make 5. For the menu,
  // "calls.log" and its line end make 10 and the x makes 11: the answer is refused at its first
  // letter, with the rest of its line unread. A refused argument takes 0, so answers waiting in
  // the pipe do not stand in for it.
  const RefusalCase cases[] = {
      {"a log argument that does not open",
       {"missing.log", "c", "out.txt"},
       "calls.log\n",
       "Log filename: missing.log --- file not found\n\n",
       "callsum: missing.log: " + std::string(FakeHost::NOT_FOUND) + "\n",
       0},
      {"a folder as the log argument",
       {"folder", "c", "out.txt"},
       "calls.log\n",
       "Log filename: folder --- file not found\n\n",
       "callsum: folder: " + std::string(FakeHost::IS_DIRECTORY) + "\n",
       0},
      {"- as the log with standard input closed",
       {"-", "c", "out.txt"},
       "",
       "Log filename: - --- file not found\n\n",
       "callsum: standard input is closed\n",
       0},
      {"a log argument too long",
       {too_long.c_str(), "c", "out.txt"},
       "calls.log\n",
       "Log filename: " + too_long + " --- name too long\n\n",
       "callsum: log name is longer than 79 characters\n",
       0},
      {"a type argument that chooses nothing",
       {"calls.log", "x", "out.txt"},
       "m\n",
       from_argument + "\n",
       "callsum: summary type must be C, Y, M, D, W or Q (the menu offers C, Y and M)\n",
       0},
      {"an empty report argument",
       {"calls.log", "y", ""},
       "out.txt\n",
       from_argument + "Y\n" + OUTPUT_PROMPT + "\n",
       "callsum: report name must not be empty\n",
       0},
      {"a typed log that does not open",
       {},
       "nope\ncalls.log\n",
       LOG_PROMPT + "nope --- file not found\n\n",
       "callsum: nope: " + std::string(FakeHost::NOT_FOUND) + "\n",
       5},
      {"a menu answer that chooses nothing",
       {},
       "calls.log\nx\nY\nout.txt\n",
       LOG_PROMPT + "calls.log" + MENU + "\n",
       "callsum: a menu answer must begin with C, Y or M (an empty line is C); D, W and Q are "
       "given as TYPE\n",
       11},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.fake.files["folder"] = "";
    // The folder is present in every case, which is why two files, the log and the folder, are
    // expected at the end.
    run.fake.directories.push_back("folder");
    run.keys(c.keys).start(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.fake.console, GREETING + c.shown);
    EXPECT_EQ(run.fake.errors, c.error);
    // Checks the position and not the number of reads, because what matters to the next reader of
    // the pipe is where the input was left.
    EXPECT_EQ(run.fake.input_position, static_cast<std::size_t>(c.keys_read));
    EXPECT_EQ(run.fake.files.size(), 2u) << "no report";
    EXPECT_EQ(run.fake.open_files, 0);
  }
}

// Arguments refused before the dialogue begins, with the full text of standard error. Both are
// plain pointers, so the strings behind them have to outlive the table.
struct StreamRefusal {
  std::vector<const char*> arguments;
  const char* error;
};

// Without a terminal, the next lines of standard input would answer what
// the command line leaves out, and they are the script's, as in a loop
// over a list of logs: some of the names but not all are refused before
// the greeting, with nothing read. At a terminal the rest is asked for.
TEST(RunCallsum, WithoutATerminalTheNamesAreGivenAllOrNone) {
  const std::string type_and_report =
      "callsum: TYPE and REPORT must be given too when standard input is not a terminal\n";
  const std::string report =
      "callsum: REPORT must be given too when standard input is not a terminal\n";
  // The message depends on how many names were given: one lacks both TYPE and REPORT, two lack
  // REPORT. "--" is not counted as a name. The names themselves are not yet judged, so an invalid
  // type x and a log that does not exist get the same message as good ones.
  const StreamRefusal cases[] = {
      {{"calls.log"}, type_and_report.c_str()},   {{"calls.log", "c"}, report.c_str()},
      {{"--", "calls.log", "m"}, report.c_str()}, {{"calls.log", "x"}, report.c_str()},
      {{"missing.log", "c"}, report.c_str()},
  };
  for (const StreamRefusal& c : cases) {
    SCOPED_TRACE(c.error);
    ProgramRun piped;
    // The waiting lines would answer every question, so a run that asked would succeed here and be
    // caught by the checks below.
    piped.keys("next.log\nc\nout.txt\n").start(c.arguments);
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.fake.console, "") << "refused before the greeting";
    EXPECT_EQ(piped.fake.errors, c.error);
    EXPECT_EQ(piped.fake.input_reads, 0);
    EXPECT_EQ(piped.fake.files.size(), 1u) << "no report";
    EXPECT_EQ(piped.fake.open_files, 0);
  }
  // The counterpart at a terminal: the same two names are accepted and just the report's name is
  // asked for.
  ProgramRun typed;
  typed.at_terminal().keys("out.txt\r").start({"calls.log", "c"});
  EXPECT_EQ(typed.status, 0);
  EXPECT_EQ(typed.fake.errors, "");
  EXPECT_EQ(typed.fake.files["out.txt"], REPORT);
}

// Piped input that stops or breaks off during the dialogue, with the text expected on both
// streams.
struct EndCase {
  const char* what;
  std::string keys;
  std::string shown;  // the console after the greeting
  std::string error;
};

// The end of piped input before an answer fails the run (status 1): the
// prompt's line is closed, and standard error says what was asked. A
// break from the pipe closes the line and says nothing more, as a break
// at the keys.
TEST(RunCallsum, APipeThatEndsTooSoonIsTold) {
  // "cal" is echoed but not taken as an answer, because its line was never ended. Each error names
  // the question that was open. In the last case the input goes on after the Ctrl-C, yet the m
  // behind it is not used as the menu's answer.
  const EndCase cases[] = {
      {"at the log prompt", "cal", LOG_PROMPT + "cal\n",
       "callsum: standard input ended before the log name was given\n"},
      {"at the menu", "calls.log\n", LOG_PROMPT + "calls.log" + MENU + "\n",
       "callsum: standard input ended before the summary type was given\n"},
      {"at the output prompt", "calls.log\nm\n",
       LOG_PROMPT + "calls.log" + MENU + "M\n" + OUTPUT_PROMPT + "\n",
       "callsum: standard input ended before the report name was given\n"},
      {"Ctrl-C at the menu", "calls.log\n\x03m\n", LOG_PROMPT + "calls.log" + MENU + "\n", ""},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.keys(c.keys).start({});
    // An answer that never came is a failed run, status 1, whereas an answer that was refused from
    // a pipe gives status 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.fake.console, GREETING + c.shown);
    EXPECT_EQ(run.fake.errors, c.error);
    EXPECT_EQ(run.fake.files.size(), 1u) << "no report";
    EXPECT_EQ(run.fake.open_files, 0);
  }
}

// A command line that ends the run before the dialogue, with what it puts on each stream.
struct OptionCase {
  const char* what;
  std::vector<const char*> arguments;
  int status;
  std::string output;  // standard output
  std::string error;   // standard error
};

// The common ending of the messages for a refused date when no first year was given; the cases put
// the value and the option's name in front of it.
const std::string DATE_FORMS =
    ": give YYYY, YYYY-MM or YYYY-MM-DD of 1900 to 1999, or other years with --first-year\n"
    "Try 'callsum --help'.\n";
// The range in this text follows the first year: a hundred years from 1980 end with 2079.
const std::string YEARS_OF_1980 =
    ": give YYYY, YYYY-MM or YYYY-MM-DD of 1980 to 2079 (the years of --first-year 1980)\n"
    "Try 'callsum --help'.\n";
// Starts with the closing quote of the value, so each case supplies the opening part and the
// refused year itself.
const std::string FIRST_YEARS =
    "' for --first-year: give a year of 1900 to 2000\nTry 'callsum --help'.\n";

TEST(RunCallsum, OptionsComeBeforeEverythingElse) {
  const std::string unknown = "callsum: unknown option '--x'\nTry 'callsum --help'.\n";
  // Errors are looked for before --help or --version is obeyed, so a wrong option beside --help
  // still gives status 2. Values are judged only after the whole line is read: "--from x --from
  // 1991" complains of the order and not of x. The first year is judged before the dates, as it
  // sets their range. A month given to --to reaches its last day, so 1996-02-29 to 1996-02 is a
  // sound window, while 1990-05 begins on May 1 and is later than 1990-04-30.
  const OptionCase cases[] = {
      {"--help", {"--help"}, 0, USAGE_TEXT, ""},
      {"--version", {"--version"}, 0, "callsum " CALLSUM_TEST_VERSION "\n", ""},
      {"--help wins over --version", {"--version", "--help"}, 0, USAGE_TEXT, ""},
      {"options anywhere before --", {"calls.log", "c", "--help", "out.txt"}, 0, USAGE_TEXT, ""},
      {"an unknown option wins over --help", {"--help", "--x"}, 2, "", unknown},
      {"an unknown option among names", {"calls.log", "--x", "c", "out.txt"}, 2, "", unknown},
      {"no abbreviation",
       {"--hel"},
       2,
       "",
       "callsum: unknown option '--hel'\nTry 'callsum --help'.\n"},
      {"no value",
       {"--help=1"},
       2,
       "",
       "callsum: option '--help' takes no value (given '--help=1')\nTry 'callsum --help'.\n"},
      {"no value for a flag either, not even an empty one",
       {"--all="},
       2,
       "",
       "callsum: option '--all' takes no value (given '--all=')\nTry 'callsum --help'.\n"},
      {"nor for a format",
       {"calls.log", "--csv=1"},
       2,
       "",
       "callsum: option '--csv' takes no value (given '--csv=1')\nTry 'callsum --help'.\n"},
      {"a flag's name matched exactly",
       {"--alls=yes"},
       2,
       "",
       "callsum: unknown option '--alls=yes'\nTry 'callsum --help'.\n"},
      {"a date option's name matched exactly",
       {"--fromage", "1990"},
       2,
       "",
       "callsum: unknown option '--fromage'\nTry 'callsum --help'.\n"},
      {"a missing date, --help or not",
       {"--help", "--from"},
       2,
       "",
       "callsum: option '--from' needs a date\nTry 'callsum --help'.\n"},
      {"the next argument is the date even when it is --",
       {"--to", "--", "calls.log"},
       2,
       "",
       "callsum: invalid date '--' for --to" + DATE_FORMS},
      {"or -", {"--from", "-"}, 2, "", "callsum: invalid date '-' for --from" + DATE_FORMS},
      {"an empty date", {"--from="}, 2, "", "callsum: invalid date '' for --from" + DATE_FORMS},
      {"no such day",
       {"--to=1990-02-30"},
       2,
       "",
       "callsum: invalid date '1990-02-30' for --to" + DATE_FORMS},
      {"1900 is no leap year",
       {"--to", "1900-02-29"},
       2,
       "",
       "callsum: invalid date '1900-02-29' for --to" + DATE_FORMS},
      {"no month 13",
       {"--from", "1990-13"},
       2,
       "",
       "callsum: invalid date '1990-13' for --from" + DATE_FORMS},
      {"years of the log only",
       {"--from", "2000"},
       2,
       "",
       "callsum: invalid date '2000' for --from" + DATE_FORMS},
      {"no other form",
       {"--from", "1990/01/01"},
       2,
       "",
       "callsum: invalid date '1990/01/01' for --from" + DATE_FORMS},
      {"the last date given stands",
       {"--from", "x", "--from", "1991", "--to", "1990"},
       2,
       "",
       "callsum: --from 1991 is later than --to 1990\nTry 'callsum --help'.\n"},
      {"a month after the day it should precede",
       {"--from", "1990-05", "--to=1990-04-30"},
       2,
       "",
       "callsum: --from 1990-05 is later than --to 1990-04-30\nTry 'callsum --help'.\n"},
      {"an empty text to match, --help or not",
       {"--help", "--match", "", "calls.log", "c", "out.txt"},
       2,
       "",
       "callsum: empty text for --match: give a part of the names to summarise\n"
       "Try 'callsum --help'.\n"},
      {"a missing text to match",
       {"calls.log", "c", "out.txt", "--match"},
       2,
       "",
       "callsum: option '--match' needs a text\nTry 'callsum --help'.\n"},
      {"a sound window and --help",
       {"--from", "1996-02-29", "--to", "1996-02", "--help"},
       0,
       USAGE_TEXT,
       ""},
      {"a first year before 1900",
       {"--first-year", "1899"},
       2,
       "",
       "callsum: invalid year '1899" + FIRST_YEARS},
      {"after 2000",
       {"--first-year=2001", "--help"},
       2,
       "",
       "callsum: invalid year '2001" + FIRST_YEARS},
      {"of five digits",
       {"--first-year", "19800"},
       2,
       "",
       "callsum: invalid year '19800" + FIRST_YEARS},
      {"of three", {"--first-year", "198"}, 2, "", "callsum: invalid year '198" + FIRST_YEARS},
      {"no number", {"--first-year", "abc"}, 2, "", "callsum: invalid year 'abc" + FIRST_YEARS},
      {"empty", {"--first-year="}, 2, "", "callsum: invalid year '" + FIRST_YEARS},
      {"a missing first year",
       {"--first-year"},
       2,
       "",
       "callsum: option '--first-year' needs a year\nTry 'callsum --help'.\n"},
      {"the first year is told before a date",
       {"--from", "x", "--first-year", "abc"},
       2,
       "",
       "callsum: invalid year 'abc" + FIRST_YEARS},
      {"a date of the first year's hundred years",
       {"--from", "2003", "--to", "1980-01-01", "--first-year", "1980"},
       2,
       "",
       "callsum: --from 2003 is later than --to 1980-01-01\nTry 'callsum --help'.\n"},
      {"and none past them",
       {"--first-year", "1980", "--to", "2080"},
       2,
       "",
       "callsum: invalid date '2080' for --to" + YEARS_OF_1980},
      {"nor before them",
       {"--first-year", "1980", "--from", "1979-12-31"},
       2,
       "",
       "callsum: invalid date '1979-12-31' for --from" + YEARS_OF_1980},
      {"the last first year stands",
       {"--first-year", "1899", "--first-year", "2000", "--from", "2099-12-31", "--help"},
       0,
       USAGE_TEXT,
       ""},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.start(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.fake.console, "") << "no greeting";
    // Help and version text are found where a report on "-" would be, on standard output itself
    // and not in the console's dialogue.
    EXPECT_EQ(run.fake.files[FakeHost::STANDARD_OUTPUT], c.output);
    EXPECT_EQ(run.fake.errors, c.error);
    // Some cases include names as well, yet no input may be read and no file left open.
    EXPECT_EQ(run.fake.input_reads, 0);
    EXPECT_EQ(run.fake.open_files, 0);
  }
}

TEST(RunCallsum, AFailedWriteOfTheHelpIsStatus1) {
  ProgramRun run;
  // The help is longer than this, so writing it fails partway. A caller that redirects the help to
  // a full disk learns of it from the status.
  run.fake.write_capacity = 10;
  run.start({"--help"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.fake.errors, "callsum: write error\n");
}

// Names after "--", and names of one dash, are names, never options.
TEST(RunCallsum, NamesThatLookLikeOptions) {
  // Each name is used as the log behind "--". The first one is also a real option, which shows
  // that "--" ends the options for good.
  for (const char* name : {"--help", "-h", "-V", "-x.fon"}) {
    SCOPED_TRACE(name);
    ProgramRun run;
    run.fake.files[name] = LOG;
    // The report's name is --version here, so a run that still looked for options would print the
    // version and write no report.
    run.start({"--", name, "c", "--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.fake.files["--version"], REPORT);
    EXPECT_EQ(run.fake.errors, "");
  }
  // Without "--" a name with a single dash works too, since options begin with two dashes.
  ProgramRun single_dash;
  single_dash.fake.files["-h"] = LOG;
  single_dash.start({"-h", "c", "out.txt"});
  EXPECT_EQ(single_dash.status, 0);
  EXPECT_EQ(single_dash.fake.files["out.txt"], REPORT);
}

TEST(RunCallsum, StandardInputAsTheLogAndStandardOutputAsTheReport) {
  ProgramRun run;
  // The log's bytes are kept under the fake's name for standard input, separate from typed keys,
  // so the count of key reads below stays at 0 although the log is read.
  run.fake.files[FakeHost::STANDARD_INPUT] = LOG;
  run.start({"-", "c", "-"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.fake.files[FakeHost::STANDARD_OUTPUT], REPORT);
  EXPECT_EQ(run.fake.console, "") << "standard output holds the report alone";
  // The text is the usual dialogue in full; only the stream has changed.
  EXPECT_EQ(run.fake.errors, GREETING + "Log filename: -" + MENU + "C\n" + OUTPUT_PROMPT + "-\n" +
                                 PHASES + "Writing -\n");
  EXPECT_EQ(run.fake.files.count("-"), 0u) << "no file named -";
  EXPECT_EQ(run.fake.input_reads, 0);
  EXPECT_EQ(run.fake.open_files, 0);
}

// Standard input is read on from where the caller left it, and left at
// the end: only a named log is read in parts at once.
TEST(RunCallsum, EveryCallOfStandardInputIsReadInOnePass) {
  // The log has to be longer than three of the smallest parts, so that with four processors
  // reading in parts is worthwhile and the difference between the two runs can show.
  std::string log;
  while (log.size() <= 3 * SMALLEST_PART) log += LOG;
  ProgramRun piped;
  piped.fake.processors = 4;
  piped.fake.files[FakeHost::STANDARD_INPUT] = log;
  // With --all the limit of 8000 entries plays no role, however many calls the log needs to reach
  // its size.
  piped.start({"--all", "-", "c", "out.txt"});
  EXPECT_EQ(piped.status, 0);
  // No read at a chosen position was made on the stream, while the named log below must have had
  // at least one.
  EXPECT_EQ(piped.fake.reads_at, 0);
  ProgramRun named;
  named.fake.processors = 4;
  named.fake.files["calls.log"] = log;
  named.start({"--all", "calls.log", "c", "out.txt"});
  EXPECT_EQ(named.status, 0);
  EXPECT_GT(named.fake.reads_at, 0);
  // Both ways of reading must give the same report, so calls that lie across the border of two
  // parts may be neither lost nor counted twice.
  EXPECT_EQ(named.fake.files["out.txt"], piped.fake.files["out.txt"]);
}

// The failure is told on standard error, where the dialogue already is.
TEST(RunCallsum, AReportOnStandardOutputThatFailsIsToldAndNothingRemoved) {
  ProgramRun run;
  run.fake.write_capacity = 10;
  run.start({"calls.log", "c", "-"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.fake.errors.ends_with("Writing -\nUnable to write file -\n"));
  EXPECT_EQ(run.fake.files.count(FakeHost::STANDARD_OUTPUT), 1u) << "a stream is not removed";
  EXPECT_EQ(run.fake.open_files, 0);
}

TEST(RunCallsum, TheLogOnStandardInputNeedsTheOtherArguments) {
  const std::string too_long(80, 'r');
  const std::string missing = "callsum: with - as the log, TYPE and REPORT must be given\n";
  // A wrong type or report name cannot be asked for again, because standard input belongs to the
  // log. All is therefore checked beforehand, and an empty type is refused here instead of
  // standing for C as an empty line does at the menu.
  const StreamRefusal cases[] = {
      {{"-"}, missing.c_str()},
      {{"-", "c"}, missing.c_str()},
      {{"-", "x", "out.txt"},
       "callsum: summary type must be C, Y, M, D, W or Q (the menu offers C, Y and M)\n"},
      {{"-", "", "out.txt"},
       "callsum: summary type must be C, Y, M, D, W or Q (the menu offers C, Y and M)\n"},
      {{"-", "c", ""}, "callsum: report name must not be empty\n"},
      {{"-", "c", too_long.c_str()}, "callsum: report name is longer than 79 characters\n"},
  };
  for (const StreamRefusal& c : cases) {
    SCOPED_TRACE(c.error);
    ProgramRun run;
    run.fake.files[FakeHost::STANDARD_INPUT] = LOG;
    // A terminal with fitting answers is offered on purpose: the run must refuse all the same and
    // leave the keys unread.
    run.at_terminal().keys("c\rout.txt\r").start(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.fake.console, "") << "refused before the greeting";
    EXPECT_EQ(run.fake.errors, c.error);
    EXPECT_EQ(run.fake.input_reads, 0);
  }
}

TEST(RunCallsum, AStreamThatIsTheLogIsRefused) {
  // One pair of names for the same file, where at least one of them is a standard stream.
  struct StreamCase {
    const char* what;
    std::vector<const char*> arguments;
    const char* alias;  // a name that is the same file as `real`
    const char* real;
    // The report's name as the message shows it, which also tells the test on which stream to
    // look.
    const char* refused;
  } cases[] = {
      {"the report on standard output",
       {"calls.log", "c", "-"},
       FakeHost::STANDARD_OUTPUT,
       "calls.log",
       "-"},
      {"the log on standard input", {"-", "c", "x"}, "x", FakeHost::STANDARD_INPUT, "x"},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.fake.files[FakeHost::STANDARD_INPUT] = LOG;
    // Makes the two names lead to one file, as when a shell redirects standard output into the
    // log.
    run.fake.aliases[c.alias] = c.real;
    run.start(c.arguments);
    EXPECT_EQ(run.status, 1);
    // The message goes where the dialogue goes: to standard error when the report is on "-",
    // otherwise to the console.
    const std::string& console = std::string(c.refused) == "-" ? run.fake.errors : run.fake.console;
    EXPECT_TRUE(console.ends_with(std::string("Unable to create file ") + c.refused +
                                  ": it is the log file\n"))
        << console;
    // The log's contents are checked under both names it may have, since opening the report for
    // writing would have emptied it.
    EXPECT_EQ(run.fake.files["calls.log"], LOG);
    EXPECT_EQ(run.fake.files[FakeHost::STANDARD_INPUT], LOG);
    EXPECT_EQ(run.fake.open_files, 0);
  }
}

}  // namespace
}  // namespace callsum
