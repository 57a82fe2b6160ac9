// End-to-end tests: the built program run in a temporary folder, its
// answers fed through a pipe or typed at a pseudo-terminal, its console
// output, exit status and files checked byte for byte.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"
#include "dialogue_texts.h"
#include "temp_folder.h"

namespace {

using callsum::await_key_mode;
using callsum::await_shown;
using callsum::ChildStart;
using callsum::end_pty_session;
using callsum::Ending;
using callsum::expect_settings_given_back;
using callsum::GREETING;
using callsum::in_key_mode;
using callsum::LOG_PROMPT;
using callsum::make_temp_folder;
using callsum::MENU;
using callsum::OUTPUT_PROMPT;
using callsum::padded;
using callsum::PtySession;
using callsum::read_whole_file;
using callsum::remove_temp_folder;
using callsum::run_child;
using callsum::start_pty_session;
using callsum::TempFolder;
using callsum::with_cr_lf;
using callsum::write_whole_file;

// No single run of the program may take longer than this.
constexpr int TIME_LIMIT_MS = 10000;

// --- Console texts of the dialogue

const std::string NOT_FOUND = " --- file not found\n\n";
const std::string TOO_LONG = " --- name too long\n\n";

// What follows the output name line of a run that writes its report.
std::string progress(const std::string& report_name) {
  return "\nReading ...\nSorting entries ...\nWriting results...\nWriting " + report_name + "\n";
}

// --- Call logs

const std::string LOG_HEADING =
    "NAME                          NUMBER           DATE     ONLINE   OFFLINE  ELAPSED\r\n";

// One call as the communications program logs it.
std::string entry_line(const std::string& name, const std::string& number, const std::string& date,
                       const std::string& online, const std::string& offline,
                       const std::string& elapsed) {
  return padded(name, 30) + padded(number, 16) + " " + date + " " + online + " " + offline + " " +
         elapsed + "\r\n";
}

// The log most dialogue tests run on: calls over two months of two years,
// one call past midnight, one whose times were not logged, and its last
// line in file order not the latest date.
std::string dialogue_log() {
  return LOG_HEADING +
         entry_line("Alpha Books", "555-0101", "12/30/87", "10:00:00", "10:01:30", "00:01:30") +
         entry_line("Carl Dunn", "555-0199", "01/06/88", "  :  :  ", "  :  :  ", "  :  :  ") +
         entry_line("Carl Dunn", "555-0199", "01/05/88", "09:00:00", "09:00:05", "00:00:05") +
         entry_line("Alpha Books", "555-0101", "01/04/88", "23:59:00", "00:01:30", "00:02:30") +
         "Busy, no connection\r\n";
}

// --- Reports

std::string section_heading(const std::string& period) {
  return "\r\nSummary of Telvane call log " + period + "\r\n\r\nNAME" + std::string(33, ' ') +
         "NUMBER" + std::string(5, ' ') + "CALLS" + std::string(6, ' ') + "TOTAL" +
         std::string(4, ' ') + "NOT LOGGED\r\n";
}

std::string total_line(const std::string& name, const std::string& number, int calls,
                       long long seconds, int not_logged) {
  char time_on_line[40];
  std::snprintf(time_on_line, sizeof time_on_line, "%3lld:%02lld:%02lld", seconds / 3600,
                seconds % 3600 / 60, seconds % 60);
  char counts[80];
  std::snprintf(counts, sizeof counts, "  %5d   %s   %5d\r\n", calls, time_on_line, not_logged);
  return padded(name, 30) + padded(number, 16) + counts;
}

// The report of dialogue_log() for each summary letter.
std::string dialogue_report(char letter) {
  const std::string carl = total_line("Carl Dunn", "555-0199", 2, 5, 1);
  if (letter == 'C') {
    return section_heading("from 12/30/87 to 01/04/88") +
           total_line("Alpha Books", "555-0101", 2, 240, 0) + carl;
  }
  bool by_year = letter == 'Y';
  return section_heading(by_year ? "for 1987" : "for December, 1987") +
         total_line("Alpha Books", "555-0101", 1, 90, 0) + "\r\n\r\n" +
         section_heading(by_year ? "for 1988" : "for January, 1988") +
         total_line("Alpha Books", "555-0101", 1, 150, 0) + carl;
}

// --- Files

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> folder_names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* item = readdir(dir)) {
    std::string name = item->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> with_name(std::vector<std::string> names, const std::string& name) {
  names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// --- Running the program

// Runs the program in folder with the arguments. Standard input is
// /dev/null when input is null, else a pipe that holds the bytes and then
// ends. Standard error stays the test's, so sanitizer reports show.
Ending run_program(const std::string& folder, const std::vector<std::string>& arguments,
                   const std::string* input) {
  std::vector<std::string> words{CALLSUM_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return run_child(folder, words, ChildStart{input}, TIME_LIMIT_MS);
}

Ending run_with_input(const std::string& folder, const std::vector<std::string>& arguments,
                      const std::string& input) {
  return run_program(folder, arguments, &input);
}

Ending run_without_input(const std::string& folder, const std::vector<std::string>& arguments) {
  return run_program(folder, arguments, nullptr);
}

// --- A session at a pseudo-terminal

// A session in which the first step that goes wrong is reported, and the
// steps after it are skipped.
struct Terminal {
  PtySession pty;
  bool failed = false;
  Ending outcome;
};

bool start_terminal(Terminal& terminal, const std::string& folder,
                    const std::vector<std::string>& arguments) {
  std::vector<std::string> words{CALLSUM_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  terminal.pty.limit_ms = TIME_LIMIT_MS;
  terminal.failed = !start_pty_session(terminal.pty, folder, words);
  EXPECT_FALSE(in_key_mode(terminal.pty.initial)) << "a fresh terminal should echo and edit lines";
  return !terminal.failed;
}

// Waits until the program has written text, as the terminal shows it.
void wait_for_text(Terminal& terminal, const std::string& written) {
  if (terminal.failed || await_shown(terminal.pty, written)) return;
  ADD_FAILURE() << "the terminal never showed \"" << with_cr_lf(written) << "\"";
  terminal.failed = true;
}

void wait_for_raw_mode(Terminal& terminal) {
  if (terminal.failed || await_key_mode(terminal.pty)) return;
  ADD_FAILURE() << "the terminal never went into raw key mode";
  terminal.failed = true;
}

void type_keys(Terminal& terminal, const std::string& keys) {
  if (terminal.failed || callsum::type_keys(terminal.pty, keys)) return;
  ADD_FAILURE() << "could not type the keys";
  terminal.failed = true;
}

// Reads to the end of the program's output and reaps it; a session that
// went wrong is killed at once.
void finish_terminal(Terminal& terminal) {
  if (terminal.pty.pid <= 0) return;
  if (terminal.failed) kill(terminal.pty.pid, SIGKILL);
  terminal.outcome = end_pty_session(terminal.pty);
}

void close_terminal(Terminal& terminal) {
  finish_terminal(terminal);
  if (terminal.pty.master >= 0) close(terminal.pty.master);
  terminal.pty.master = -1;
}

// --- The fixture: a fresh folder for every test

class CallsumRun : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = make_temp_folder("callsum-e2e");
    ASSERT_FALSE(temp_.path.empty());
    folder_ = temp_.path;
  }

  void TearDown() override { remove_temp_folder(temp_); }

  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  void put(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(write_whole_file(path(name), bytes)) << name;
  }

  std::string contents(const std::string& name) const {
    std::string bytes;
    EXPECT_TRUE(read_whole_file(path(name), bytes)) << name << " cannot be read";
    return bytes;
  }

  std::vector<std::string> names() const { return folder_names(folder_); }

  TempFolder temp_;
  std::string folder_;
};

// --- Golden reports

class ProgramGoldenReports : public CallsumRun {};

struct GoldenLog {
  std::string log;   // path of the log
  std::string stem;  // the log's path without ".FON"
};

std::vector<GoldenLog> golden_logs() {
  std::vector<GoldenLog> logs;
  const std::string folder = std::string(CALLSUM_SOURCE_DIR) + "/tests/golden";
  for (const std::string& name : folder_names(folder)) {
    const std::string suffix = ".FON";
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      logs.push_back({folder + "/" + name, folder + "/" + name.substr(0, name.size() - 4)});
    }
  }
  return logs;
}

TEST_F(ProgramGoldenReports, EveryFixtureGivesItsReportForEachSummaryType) {
  std::vector<GoldenLog> logs = golden_logs();
  ASSERT_FALSE(logs.empty()) << "tests/golden holds no *.FON fixture";
  const std::string example = std::string(CALLSUM_SOURCE_DIR) + "/examples/TELVANE";
  if (access((example + ".FON").c_str(), R_OK) == 0) {
    logs.push_back({example + ".FON", example});
  } else {
    ADD_FAILURE() << "examples/TELVANE.FON is missing";
  }

  for (const GoldenLog& golden : logs) {
    for (char letter : {'C', 'Y', 'M'}) {
      SCOPED_TRACE(golden.log + " " + letter);
      std::string expected;
      if (!read_whole_file(golden.stem + "." + letter + ".txt", expected)) {
        ADD_FAILURE() << "no expected report " << golden.stem << "." << letter << ".txt";
        continue;
      }
      const std::string report = std::string("report.") + letter + ".txt";
      Ending run = run_without_input(folder_, {golden.log, std::string(1, letter), report});
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.output, GREETING + "Log filename: " + golden.log + MENU + letter + "\n" +
                                OUTPUT_PROMPT + report + "\n" + progress(report));
      EXPECT_EQ(contents(report), expected);
    }
  }
}

// --- The dialogue from arguments and piped answers

// The longest names a prompt or an argument takes (79 characters), and
// one that is a character too long.
const std::string LONGEST_NAME = std::string(75, 'n') + ".log";
const std::string LONGEST_REPORT = std::string(75, 'r') + ".txt";
const std::string TOO_LONG_NAME = std::string(76, 'n') + ".log";

class ProgramDialogue : public CallsumRun {
 protected:
  void SetUp() override {
    CallsumRun::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    put("calls.log", dialogue_log());
    put("TELVANE.FON", dialogue_log());
    put(LONGEST_NAME, dialogue_log());
    ASSERT_EQ(mkdir(path("sub").c_str(), 0777), 0);
  }
};


struct DialogueCase {
  const char* title;
  std::vector<std::string> arguments;
  const char* input;   // null: standard input is /dev/null, so no key can be read
  std::string shown;   // the dialogue after the greeting, up to the output name's line end
  char summary;        // the summary type that must be chosen
  std::string report;  // the report's name
};

TEST_F(ProgramDialogue, SettlesLogTypeAndReportFromArgumentsAndAnswerLines) {
  const std::string log_line = LOG_PROMPT + "calls.log" + MENU;
  const std::string from_argument = "Log filename: calls.log" + MENU;
  const std::string to_out = OUTPUT_PROMPT + "out.txt\n";
  const DialogueCase cases[] = {
      {"all three arguments read no key", {"calls.log", "C", "out.txt"}, nullptr,
       from_argument + "C\n" + to_out, 'C', "out.txt"},
      {"a fourth argument changes nothing", {"calls.log", "m", "out.txt", "y"}, nullptr,
       from_argument + "M\n" + to_out, 'M', "out.txt"},
      {"a word chooses by its first letter", {"calls.log", "year", "out.txt"}, nullptr,
       from_argument + "Y\n" + to_out, 'Y', "out.txt"},
      {"three answer lines", {}, "calls.log\nm\nout.txt\n", log_line + "M\n" + to_out, 'M',
       "out.txt"},
      {"CR LF answer lines", {}, "calls.log\r\ny\r\nout.txt\r\n", log_line + "Y\n" + to_out, 'Y',
       "out.txt"},
      {"an empty menu line is Enter", {}, "calls.log\n\nout.txt\n", log_line + "C\n" + to_out,
       'C', "out.txt"},
      {"an empty CR LF menu line is Enter", {}, "calls.log\r\n\r\nout.txt\r\n",
       log_line + "C\n" + to_out, 'C', "out.txt"},
      {"the rest of the menu line is dropped", {}, "calls.log\nqzyc\n\n",
       log_line + "Y\n" + OUTPUT_PROMPT + "LOG.ALL\n", 'Y', "LOG.ALL"},
      {"empty answers take the defaults", {}, "\n\n\n",
       LOG_PROMPT + "TELVANE.FON" + MENU + "C\n" + OUTPUT_PROMPT + "LOG.ALL\n", 'C', "LOG.ALL"},
      {"Backspace 127 and 8 in answer lines", {}, "calls.lox\x7fg\nc\nout.tx\x08xt\n",
       LOG_PROMPT + "calls.lox\b \bg" + MENU + "C\n" + OUTPUT_PROMPT + "out.tx\b \bxt\n", 'C',
       "out.txt"},
      {"a log argument of 79 characters is taken", {LONGEST_NAME, "c", "out.txt"}, nullptr,
       "Log filename: " + LONGEST_NAME + MENU + "C\n" + to_out, 'C', "out.txt"},
      {"an output argument of 79 characters is taken", {"calls.log", "c", LONGEST_REPORT},
       nullptr, from_argument + "C\n" + OUTPUT_PROMPT + LONGEST_REPORT + "\n", 'C',
       LONGEST_REPORT},
  };
  for (const DialogueCase& test : cases) {
    SCOPED_TRACE(test.title);
    const std::vector<std::string> before = names();
    std::string input = test.input == nullptr ? "" : test.input;
    Ending run = test.input == nullptr ? run_without_input(folder_, test.arguments)
                                       : run_with_input(folder_, test.arguments, input);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, GREETING + test.shown + progress(test.report));
    EXPECT_EQ(names(), with_name(before, test.report));
    EXPECT_EQ(contents(test.report), dialogue_report(test.summary));
    std::remove(path(test.report).c_str());
  }
}

struct RefusedCase {
  const char* title;
  std::vector<std::string> arguments;
  std::string input;
  std::string shown;  // everything after the greeting
};

// From a pipe nothing is asked twice: what a terminal would be asked for
// again ends the run, and the next line is never taken in its place.
TEST_F(ProgramDialogue, APipeEndsTheRunAtARefusedArgumentOrAnswer) {
  const std::string from_argument = "Log filename: calls.log" + MENU;
  const std::string answers = "calls.log\nc\nout.txt\n";
  const RefusedCase cases[] = {
      {"a missing log argument", {"missing.log", "c", "out.txt"}, answers,
       "Log filename: missing.log" + NOT_FOUND},
      {"a folder argument", {"sub", "c", "out.txt"}, answers, "Log filename: sub" + NOT_FOUND},
      {"a log argument of 80 characters", {TOO_LONG_NAME, "c", "out.txt"}, answers,
       "Log filename: " + TOO_LONG_NAME + TOO_LONG},
      {"an invalid type argument", {"calls.log", "x", "out.txt"}, "m\n", from_argument + "\n"},
      {"an empty type argument", {"calls.log", "", "out.txt"}, "m\n", from_argument + "\n"},
      {"an output argument of 80 characters", {"calls.log", "c", TOO_LONG_NAME}, "out.txt\n",
       from_argument + "C\n" + OUTPUT_PROMPT + TOO_LONG_NAME + TOO_LONG},
      {"an empty output argument", {"calls.log", "c", ""}, "out.txt\n",
       from_argument + "C\n" + OUTPUT_PROMPT + "\n"},
      {"a missing log answered", {}, "missing.log\n" + answers,
       LOG_PROMPT + "missing.log" + NOT_FOUND},
      {"a name of blanks answered", {}, "   \n" + answers, LOG_PROMPT + "   " + NOT_FOUND},
      {"input ending after a missing log argument", {"missing.log"}, "",
       "Log filename: missing.log" + NOT_FOUND},
  };
  for (const RefusedCase& test : cases) {
    SCOPED_TRACE(test.title);
    const std::vector<std::string> before = names();
    Ending run = run_with_input(folder_, test.arguments, test.input);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, GREETING + test.shown);
    EXPECT_EQ(names(), before);
  }
}

struct BreakCase {
  const char* title;
  std::vector<std::string> arguments;
  std::string input;
  std::string shown;  // everything after the greeting
};

TEST_F(ProgramDialogue, EndOfInputEscAndCtrlCBreakOffWithoutReport) {
  const std::string log_line = LOG_PROMPT + "calls.log" + MENU;
  const BreakCase cases[] = {
      {"no input at the log prompt", {}, "", LOG_PROMPT},
      {"input ends inside the log name", {}, "calls", LOG_PROMPT + "calls"},
      {"input ends at the menu", {}, "calls.log\n", log_line},
      {"input ends after an invalid menu key", {}, "calls.log\nx", log_line},
      {"input ends right after the menu key", {}, "calls.log\nm", log_line + "M\n" + OUTPUT_PROMPT},
      {"input ends at the output prompt", {}, "calls.log\nc\n", log_line + "C\n" + OUTPUT_PROMPT},
      {"input ends inside the output name", {}, "calls.log\nc\nout.txt",
       log_line + "C\n" + OUTPUT_PROMPT + "out.txt"},
      {"Ctrl-C at the menu", {}, "calls.log\n\x03m\nout.txt\n", log_line},
      {"Esc at the output prompt", {"calls.log", "c"}, "out\x1b.txt\n",
       "Log filename: calls.log" + MENU + "C\n" + OUTPUT_PROMPT + "out"},
  };
  for (const BreakCase& test : cases) {
    SCOPED_TRACE(test.title);
    const std::vector<std::string> before = names();
    Ending run = run_with_input(folder_, test.arguments, test.input);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, GREETING + test.shown);
    EXPECT_EQ(names(), before);
  }
}

// --- Faults

class ProgramFaults : public CallsumRun {
 protected:
  void SetUp() override {
    CallsumRun::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    put("calls.log", dialogue_log());
  }

  // The console of a run with the arguments calls.log, C and report,
  // up to the output name's line end.
  std::string dialogue_for(const std::string& log, const std::string& report) const {
    return GREETING + "Log filename: " + log + MENU + "C\n" + OUTPUT_PROMPT + report + "\n";
  }
};

TEST_F(ProgramFaults, ReportThatCannotBeWrittenIsReported) {
  Ending run = run_without_input(folder_, {"calls.log", "c", "/dev/full"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, dialogue_for("calls.log", "/dev/full") + progress("/dev/full") +
                            "Unable to write file /dev/full\n");
}

// Runs with every file the program writes limited to `limit` bytes: a
// write beyond it fails, as on a full disk. The signal such a write would
// raise is ignored, and stays ignored in the program.
Ending run_with_file_limit(const std::string& folder, const std::vector<std::string>& arguments,
                           rlim_t limit) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited{limit, saved.rlim_max};
  void (*saved_action)(int) = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limited);
  Ending run = run_without_input(folder, arguments);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, saved_action);
  return run;
}

TEST_F(ProgramFaults, AReportCutShortIsRemovedEvenThroughALink) {
  ASSERT_EQ(symlink("target.txt", path("link.txt").c_str()), 0);
  put("old.txt", "an earlier report\n");
  ASSERT_EQ(symlink("old.txt", path("old-link.txt").c_str()), 0);
  // The links stay; the files they lead to go, with the one written directly.
  const std::vector<std::string> links = {"calls.log", "link.txt", "old-link.txt"};
  struct CutShort {
    const char* report;
    std::vector<std::string> names_after;
  };
  const CutShort cases[] = {
      {"out.txt", with_name(links, "old.txt")},
      {"link.txt", with_name(links, "old.txt")},
      {"old-link.txt", links},
  };
  for (const CutShort& test : cases) {
    SCOPED_TRACE(test.report);
    Ending run = run_with_file_limit(folder_, {"calls.log", "c", test.report}, 100);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, dialogue_for("calls.log", test.report) + progress(test.report) +
                              "Unable to write file " + test.report + "\n");
    EXPECT_EQ(names(), test.names_after);
    EXPECT_EQ(contents("calls.log"), dialogue_log());
  }
}

TEST_F(ProgramFaults, ReportThatCannotBeCreatedIsReported) {
  ASSERT_EQ(mkdir(path("sub").c_str(), 0777), 0);
  const std::vector<std::string> before = names();
  for (const char* report : {"nodir/out.txt", "calls.log/out.txt", "sub"}) {
    SCOPED_TRACE(report);
    Ending run = run_without_input(folder_, {"calls.log", "c", report});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, dialogue_for("calls.log", report) +
                              "\nReading ...\nSorting entries ...\nWriting results...\n"
                              "Unable to create file " +
                              report + "\n");
    EXPECT_EQ(names(), before);
    EXPECT_EQ(folder_names(path("sub")), std::vector<std::string>{});
  }
}

TEST_F(ProgramFaults, ReportOverTheLogItselfIsRefusedAndTheLogKept) {
  ASSERT_EQ(mkdir(path("sub").c_str(), 0777), 0);
  ASSERT_EQ(link(path("calls.log").c_str(), path("hard.log").c_str()), 0);
  ASSERT_EQ(symlink("calls.log", path("soft.log").c_str()), 0);
  const std::vector<std::string> before = names();
  struct SameFile {
    std::string log;
    std::string report;
  };
  const SameFile cases[] = {
      {"calls.log", "calls.log"},        {"calls.log", "./calls.log"},
      {"calls.log", "sub/../calls.log"}, {"calls.log", path("calls.log")},
      {"calls.log", "hard.log"},         {"calls.log", "soft.log"},
      {"soft.log", "calls.log"},
  };
  for (const SameFile& test : cases) {
    SCOPED_TRACE(test.log + " written as " + test.report);
    Ending run = run_without_input(folder_, {test.log, "c", test.report});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, dialogue_for(test.log, test.report) + "Unable to create file " +
                              test.report + ": it is the log file\n");
    EXPECT_EQ(contents("calls.log"), dialogue_log());
    EXPECT_EQ(names(), before);
  }
}

TEST_F(ProgramFaults, LogThatFailsToReadIsReportedBeforeAnyReport) {
  // Reading a process's own memory at address 0 fails with an I/O error.
  const char* log = "/proc/self/mem";
  int probe = open(log, O_RDONLY);
  char byte = 0;
  bool read_fails = probe >= 0 && read(probe, &byte, 1) < 0;
  if (probe >= 0) close(probe);
  if (!read_fails) GTEST_SKIP() << "no file here gives a read error";

  Ending run = run_without_input(folder_, {log, "c", "out.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, dialogue_for(log, "out.txt") + "\nReading ...\nUnable to read file " +
                            log + "\n");
  EXPECT_EQ(names(), std::vector<std::string>{"calls.log"});
}

TEST_F(ProgramFaults, EntriesPast8000AreLeftOutWithAWarning) {
  // 6000 calls to Anna, each of 99:99:98 on line (time fields are checked
  // for digits only), sum to more than 32 bits hold; 2000 calls to Bert of
  // 30 seconds, 20 of them not logged. What follows the 8000th entry must
  // change nothing: not the totals, not the last date.
  constexpr long long ANNA_CALL = 99 * 3600 + 99 * 60 + 98;
  static_assert(6000 * ANNA_CALL > 2147483647LL, "Anna's total must need more than 32 bits");
  std::string log = LOG_HEADING;
  int bert_not_logged = 0;
  for (int i = 0; i < 8000; ++i) {
    const char* date = i == 0 ? "01/02/88" : i == 7999 ? "11/30/88" : "06/15/88";
    if (i % 4 != 3) {
      log += entry_line("Anna Berg", "555-2001", date, "00:00:00", "99:99:98", "04:40:38");
    } else if (i % 400 == 399) {
      ++bert_not_logged;
      log += entry_line("Bert Lund", "555-2002", date, "08:00:  ", "08:00:30", "        ");
    } else {
      log += entry_line("Bert Lund", "555-2002", date, "08:00:00", "08:00:30", "00:00:30");
    }
  }
  for (int i = 0; i < 37; ++i) {
    if (i % 10 == 0) log += "No carrier\r\n" + LOG_HEADING;
    log += entry_line(i % 2 == 0 ? "Anna Berg" : "Zed Last", "555-2003", "12/31/88", "10:00:00",
                      "10:05:00", "00:05:00");
  }
  put("calls.log", log);

  Ending run = run_without_input(folder_, {"calls.log", "c", "out.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, dialogue_for("calls.log", "out.txt") +
                            "\nReading ...\n"
                            "Only the first 8000 call entries are summarised: 37 more were left "
                            "out.\n"
                            "Sorting entries ...\nWriting results...\nWriting out.txt\n");
  EXPECT_EQ(contents("out.txt"),
            section_heading("from 01/02/88 to 11/30/88") +
                total_line("Anna Berg", "555-2001", 6000, 6000 * ANNA_CALL, 0) +
                total_line("Bert Lund", "555-2002", 2000, (2000 - bert_not_logged) * 30LL,
                           bert_not_logged));
}

// --- At a terminal

class ProgramAtATerminal : public CallsumRun {
 protected:
  void SetUp() override {
    CallsumRun::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    put("calls.log", dialogue_log());
  }
};

TEST_F(ProgramAtATerminal, TypedAnswersWithEditingAndCursorKeys) {
  Terminal terminal;
  ASSERT_TRUE(start_terminal(terminal, folder_, {}));
  wait_for_text(terminal, LOG_PROMPT);
  wait_for_raw_mode(terminal);
  // Backspace on the empty line writes nothing; the erase key (127) takes
  // back the x; F12 means nothing at a prompt; Ctrl-Right is swallowed.
  type_keys(terminal, "\x08" "calls.lox\x7f" "g\x1b[24~\x1b[1;5C\r");
  wait_for_text(terminal, MENU);
  // Right arrow: the codes 0 and 77, and 77 is M.
  type_keys(terminal, "x\x1b[C");
  wait_for_text(terminal, OUTPUT_PROMPT);
  // Left arrow in both forms: the codes 0 and 75, and 75 types K.
  type_keys(terminal, "\x1b[Deyx\x08\x1bOD.txt\r");
  finish_terminal(terminal);

  EXPECT_FALSE(terminal.outcome.timed_out);
  EXPECT_EQ(terminal.outcome.status, 0);
  EXPECT_EQ(terminal.outcome.output,
            with_cr_lf(GREETING + LOG_PROMPT + "calls.lox\b \bg" + MENU + "M\n" + OUTPUT_PROMPT +
                     "Keyx\b \bK.txt\n" + progress("KeyK.txt")));
  expect_settings_given_back(terminal.pty);
  EXPECT_EQ(names(), (std::vector<std::string>{"KeyK.txt", "calls.log"}));
  EXPECT_EQ(contents("KeyK.txt"), dialogue_report('M'));
  close_terminal(terminal);
}

TEST_F(ProgramAtATerminal, CursorAndFunctionKeysAtAPrompt) {
  struct KeyCase {
    const char* key;
    const char* sequence;
    const char* typed;  // what the key types: the character of its scan code, if any
  };
  const KeyCase cases[] = {
      {"Up", "\x1b[A", "H"},           {"Home", "\x1b[H", "G"},
      {"Left in ESC O form", "\x1bOD", "K"}, {"F1", "\x1bOP", ";"},
      {"F5", "\x1b[15~", "?"},         {"Delete", "\x1b[3~", "S"},
      {"F11", "\x1b[23~", ""},         {"Shift-Up", "\x1b[1;2A", ""},
      {"paste start", "\x1b[200~", ""}, {"Ctrl-Z", "\x1a", ""},
  };
  for (const KeyCase& test : cases) {
    SCOPED_TRACE(test.key);
    Terminal terminal;
    ASSERT_TRUE(start_terminal(terminal, folder_, {}));
    wait_for_text(terminal, LOG_PROMPT);
    wait_for_raw_mode(terminal);
    type_keys(terminal, std::string("<") + test.sequence + ">\r");
    wait_for_text(terminal, NOT_FOUND);
    type_keys(terminal, "\x03");
    finish_terminal(terminal);
    EXPECT_EQ(terminal.outcome.status, 1);
    EXPECT_EQ(terminal.outcome.output, with_cr_lf(GREETING + LOG_PROMPT + "<" + test.typed + ">" +
                                        NOT_FOUND + LOG_PROMPT));
    close_terminal(terminal);
    if (terminal.failed) break;  // the rest would only wait out the same time limit
  }
}

TEST_F(ProgramAtATerminal, EscAndCtrlCBreakOffAndGiveTheTerminalBack) {
  const BreakCase cases[] = {
      {"a lone Esc after a name", {}, "calls\x1b", LOG_PROMPT + "calls"},
      {"Ctrl-C after the 80th key was ignored", {},
       std::string(80, 'a') + "\x7f" "b\r\x03",
       LOG_PROMPT + std::string(79, 'a') + "\b \bb" + NOT_FOUND + LOG_PROMPT},
      {"Ctrl-C at the menu", {"calls.log"}, "\x03", "Log filename: calls.log" + MENU},
      {"a lone Esc at the menu", {"calls.log"}, "\x1b", "Log filename: calls.log" + MENU},
      {"a lone Esc at the output prompt", {"calls.log", "c"}, "out.txt\x1b",
       "Log filename: calls.log" + MENU + "C\n" + OUTPUT_PROMPT + "out.txt"},
      {"Ctrl-C at the output prompt", {"calls.log", "c"}, "out.txt\x03",
       "Log filename: calls.log" + MENU + "C\n" + OUTPUT_PROMPT + "out.txt"},
  };
  for (const BreakCase& test : cases) {
    SCOPED_TRACE(test.title);
    Terminal terminal;
    ASSERT_TRUE(start_terminal(terminal, folder_, test.arguments));
    wait_for_raw_mode(terminal);
    type_keys(terminal, test.input);
    finish_terminal(terminal);
    EXPECT_FALSE(terminal.outcome.timed_out);
    EXPECT_EQ(terminal.outcome.status, 1);
    EXPECT_EQ(terminal.outcome.output, with_cr_lf(GREETING + test.shown));
    expect_settings_given_back(terminal.pty);
    EXPECT_EQ(names(), std::vector<std::string>{"calls.log"});
    close_terminal(terminal);
    if (terminal.failed) break;  // the rest would only wait out the same time limit
  }
}

TEST_F(ProgramAtATerminal, SignalWhileAKeyIsAwaitedGivesTheTerminalBack) {
  struct SignalCase {
    int signal_number;
    std::vector<std::string> arguments;
    std::string shown;
  };
  const SignalCase cases[] = {
      {SIGTERM, {"calls.log"}, "Log filename: calls.log" + MENU},
      {SIGHUP, {}, LOG_PROMPT},
      {SIGINT, {"calls.log", "c"}, "Log filename: calls.log" + MENU + "C\n" + OUTPUT_PROMPT},
  };
  for (const SignalCase& test : cases) {
    SCOPED_TRACE(test.signal_number);
    Terminal terminal;
    ASSERT_TRUE(start_terminal(terminal, folder_, test.arguments));
    wait_for_text(terminal, GREETING);
    wait_for_raw_mode(terminal);
    if (!terminal.failed) kill(terminal.pty.pid, test.signal_number);
    finish_terminal(terminal);
    EXPECT_EQ(terminal.outcome.signal, test.signal_number);
    EXPECT_EQ(terminal.outcome.output, with_cr_lf(GREETING + test.shown));
    expect_settings_given_back(terminal.pty);
    EXPECT_EQ(names(), std::vector<std::string>{"calls.log"});
    close_terminal(terminal);
    if (terminal.failed) break;  // the rest would only wait out the same time limit
  }
}

}  // namespace
