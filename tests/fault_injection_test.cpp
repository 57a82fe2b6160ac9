// Fault injection: whole runs on real files in a temporary folder, with
// the Nth host call of one kind made to fail, for every N the run
// reaches. Each failure must end as documented: the memory message, the
// read message or the write message with status 1 and the earlier report
// (or none) left exactly as it was, or no harm at all; never a crash, a
// leak, a stray file, or status 0 without the whole report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/dialogue.h"
#include "console/run_callsum.h"
#include "fake_platform.h"
#include "faulty_platform.h"
#include "report/log_gathering.h"
#include "report_fixture.h"
#include "temp_folder.h"

namespace callsum {
namespace {

const std::string MEMORY_MESSAGE =
    "\nReading ...\nNot enough memory.\n"
    "If you are running from TELVANE's DOS gateway (ALT-F4),\n"
    "try again after exiting TELVANE using ALT-X.\n";

// A run gives up after this many calls of one kind: far more than any
// scenario here makes.
constexpr int MOST_CALLS = 5000;

struct Scenario {
  const char* what;
  std::string log;
  std::string golden;  // the report of a clean run; empty: not known here
  char type;
  bool arguments;                 // log, type and report given; else typed
  bool at_terminal;               // else the keys come through a pipe, which asks nothing twice
  int status_after_refused_open;  // how the run ends when the log does not open
  const char* earlier;            // what the report's name holds before the run; null: nothing
  bool every = false;             // --all: a log of some megabytes is then read in parts at once
  bool by_time = false;           // --sort time --top 3
};

// Many names in two years, with bare line feeds: the storage grows, and
// the report takes several writes.
std::string bare_line_feed_log() {
  std::string log;
  for (int year = 87; year <= 88; ++year) {
    for (int i = 0; i < 300; ++i) {
      std::string name = "CALLER " + std::to_string(i) + "  555-" + std::to_string(1000 + i);
      log += call_line(name, "06/15/" + std::to_string(year), "10:00:00",
                       "10:0" + std::to_string(i % 10) + ":30") +
             "\n";
    }
  }
  return log + "a last short line\n";
}

// The bare line feed log over and over, a little over two parts' worth.
std::string log_in_parts() {
  const std::string once = bare_line_feed_log();
  std::string log;
  while (log.size() <= 2 * SMALLEST_PART) log += once;
  return log;
}

// The reserves whose failure a run gets over: the read buffer of one
// pass, or every reserve of the reading in parts, after which the log is
// read again in one pass.
int harmless_reserves(const Scenario& scenario) {
  const Platform& host = start_host();
  if (!scenario.every ||
      part_count(scenario.log.size(), host.processor_count(host.state), host.smallest_part,
                 *type_of_letter(std::toupper(scenario.type), LetterFrom::argument)) == 1) {
    return 1;
  }
  FakeHost fake;
  fake.processors = host.processor_count(host.state);
  return reserves_of_gathering(
      fake, scenario.log, static_cast<SummaryType>(std::string("CYMDWQ").find(scenario.type)),
      EntrySelection{{}, true}, scenario.by_time ? RunSort::time : RunSort::name);
}

std::vector<Scenario> scenarios() {
  const std::string example = source_file("examples/TELVANE.FON");
  return {
      {"the example log, all three arguments, at a terminal", example,
       source_file("examples/TELVANE.C.txt"), 'C', true, true, 0, nullptr},
      {"the example log, answers piped, over an earlier report", example,
       source_file("examples/TELVANE.M.txt"), 'M', false, false, 2, "an earlier report\r\n"},
      {"a bare line feed log of many names, arguments and a pipe, over an empty report",
       bare_line_feed_log(), "", 'Y', true, false, 2, ""},
      {"every call of a log read in parts at once, arguments and a pipe", log_in_parts(), "", 'M',
       true, false, 2, nullptr, true},
      {"every call read in parts, the lines by time and cut, over an earlier report",
       log_in_parts(), "", 'Y', true, false, 2, "an earlier report\r\n", true, true},
      {"every call by week of a log read in parts at once, arguments and a pipe", log_in_parts(),
       "", 'W', true, false, 2, nullptr, true},
  };
}

struct Outcome {
  int status = -1;
  std::string console;
  std::string errors;  // standard error
  bool report_left = false;
  std::string report;
  std::string log_after;
  std::vector<std::string> names_after;  // of the folder
  FaultyHost faulty{};
};

Outcome run_with_fault(const Scenario& scenario, const TempFolder& folder, HostCall kind,
                       int fail_at) {
  const std::string log = path_in(folder, "calls.log");
  const std::string output = path_in(folder, "out.txt");
  const std::string type(1, scenario.type);
  std::remove(output.c_str());
  if (scenario.earlier != nullptr) {
    EXPECT_TRUE(write_whole_file(output, scenario.earlier));
  }
  EXPECT_TRUE(write_whole_file(log, scenario.log));

  FakeHost keyboard;
  keyboard.terminal = scenario.at_terminal;
  keyboard.type(scenario.arguments ? log + "\r" : log + "\r" + type + "\r" + output + "\r");
  Outcome outcome;
  outcome.faulty.failing = kind;
  outcome.faulty.fail_at = fail_at;
  Platform platform = outcome.faulty.wrap(keyboard.keyboard_on(start_host()));
  std::vector<const char*> argv{"callsum"};
  if (scenario.every) argv.push_back("--all");
  if (scenario.by_time) argv.insert(argv.end(), {"--sort", "time", "--top", "3"});
  for (const std::string* name : {&log, &type, &output}) {
    if (scenario.arguments) argv.push_back(name->c_str());
  }
  outcome.status = run_callsum(static_cast<int>(argv.size()), argv.data(), platform);

  outcome.console = keyboard.console;
  outcome.errors = keyboard.errors;
  outcome.report_left = read_whole_file(output, outcome.report);
  EXPECT_TRUE(read_whole_file(log, outcome.log_after));
  outcome.names_after = names_in(folder);
  return outcome;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void expect_clean(const Outcome& got, const Outcome& clean) {
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.console, clean.console);
  EXPECT_TRUE(got.report_left);
  EXPECT_EQ(got.report, clean.report);
}

// The report's name holding what it held before the run.
void expect_earlier_kept(const Outcome& got, const Scenario& scenario) {
  if (scenario.earlier == nullptr) {
    EXPECT_FALSE(got.report_left) << "a report was left behind";
  } else {
    EXPECT_TRUE(got.report_left) << "the earlier report is gone";
    EXPECT_EQ(got.report, scenario.earlier) << "the earlier report changed";
  }
}

// Status 1, the console ending in `message`, and the earlier report kept.
void expect_failure(const Outcome& got, const std::string& message, const Scenario& scenario) {
  EXPECT_EQ(got.status, 1);
  EXPECT_TRUE(ends_with(got.console, message)) << got.console;
  expect_earlier_kept(got, scenario);
}

// Status 1 and no report. From a pipe, the prompt's line is closed and
// standard error says what was asked; at a terminal nothing is said.
// Before that the console is the clean run's.
void expect_told_end_of_input(const Outcome& got, const Outcome& clean, const Scenario& scenario) {
  const bool at_terminal = scenario.at_terminal;
  expect_failure(got, at_terminal ? "" : "\n", scenario);
  const std::string shown = got.console.substr(0, got.console.size() - (at_terminal ? 0 : 1));
  EXPECT_EQ(clean.console.rfind(shown, 0), 0u) << "nothing else said after the end";
  if (at_terminal) {
    EXPECT_EQ(got.errors, "");
    return;
  }
  // What was asked is the last question shown.
  struct Question {
    const char* prompt;
    const char* asked;
  };
  const Question QUESTIONS[] = {{"Enter log filename", "log name"},
                                {"Enter C, Y, or M", "summary type"},
                                {"Enter output filename", "report name"}};
  const Question* last = nullptr;
  std::size_t last_at = 0;
  for (const Question& question : QUESTIONS) {
    std::size_t at = shown.rfind(question.prompt);
    if (at != std::string::npos && (last == nullptr || at > last_at)) {
      last = &question;
      last_at = at;
    }
  }
  ASSERT_NE(last, nullptr) << shown;
  EXPECT_EQ(got.errors, std::string("callsum: standard input ended before the ") + last->asked +
                            " was given\n");
}

void expect_outcome(HostCall kind, const Outcome& got, const Outcome& clean,
                    const Scenario& scenario, const TempFolder& folder) {
  const std::string log = path_in(folder, "calls.log");
  const std::string output = path_in(folder, "out.txt");
  switch (kind) {
    case HostCall::write_console:  // the console is best effort
      EXPECT_EQ(got.status, 0);
      EXPECT_EQ(got.report, clean.report);
      break;
    case HostCall::read_input:
      // The end of input breaks off; but the last read of a run only
      // looks for the LF of the last answer's CR LF.
      if (got.faulty.calls[static_cast<int>(kind)] == clean.faulty.calls[static_cast<int>(kind)]) {
        expect_clean(got, clean);
        break;
      }
      expect_told_end_of_input(got, clean, scenario);
      break;
    case HostCall::open_for_reading:
      EXPECT_NE(got.console.find(" --- file not found\n\n"), std::string::npos);
      EXPECT_EQ(got.status, scenario.status_after_refused_open);
      EXPECT_EQ(got.errors,
                got.status == 0 ? "" : "callsum: " + log + ": " + FaultyHost::OPEN_FAILURE + "\n");
      if (got.status == 0) {
        EXPECT_EQ(got.report, clean.report);
      } else {
        expect_earlier_kept(got, scenario);
      }
      break;
    case HostCall::read_file:
      expect_failure(got, "\nReading ...\nUnable to read file " + log + "\n", scenario);
      break;
    case HostCall::create_report:
      expect_failure(got, "Writing results...\nUnable to create file " + output + "\n", scenario);
      break;
    case HostCall::write_file:
      expect_failure(got, "Writing " + output + "\nUnable to write file " + output + "\n",
                     scenario);
      break;
    case HostCall::finish_report:
      expect_failure(got,
                     "Writing " + output + "\nUnable to replace file " + output + ": " +
                         FaultyHost::REPLACE_FAILURE + "\n",
                     scenario);
      break;
    case HostCall::close_file:  // closing the log is not looked at
      if (got.faulty.failed_close_of_written) {
        expect_failure(got, "Writing " + output + "\nUnable to write file " + output + "\n",
                       scenario);
      } else {
        expect_clean(got, clean);
      }
      break;
    case HostCall::reserve:  // the read buffer is a convenience, the rest is not
      if (got.status == 0) {
        expect_clean(got, clean);
      } else {
        expect_failure(got, MEMORY_MESSAGE, scenario);
      }
      break;
  }
}

class EveryFailingCall : public ::testing::TestWithParam<HostCall> {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("callsum-faults");
    ASSERT_FALSE(folder_.path.empty());
    // Typed names must fit the 79 characters of an answer.
    ASSERT_LE(path_in(folder_, "calls.log").size(), 79u);
  }
  void TearDown() override { remove_temp_folder(folder_); }

  TempFolder folder_;
};

TEST_P(EveryFailingCall, EndsAsDocumented) {
  const HostCall kind = GetParam();
  bool reached = false;
  for (const Scenario& scenario : scenarios()) {
    SCOPED_TRACE(scenario.what);
    Outcome clean = run_with_fault(scenario, folder_, kind, 0);
    ASSERT_EQ(clean.status, 0) << clean.console;
    if (!scenario.golden.empty()) {
      EXPECT_EQ(clean.report, scenario.golden);
    }
    int harmless = 0;
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE(std::string(host_call_name(kind)) + " call " + std::to_string(n) + " fails");
      Outcome got = run_with_fault(scenario, folder_, kind, n);
      EXPECT_EQ(got.faulty.open_files, 0) << "every file closed";
      EXPECT_EQ(got.faulty.reserved_blocks, 0) << "every block released";
      EXPECT_EQ(got.log_after, scenario.log) << "the log intact";
      std::vector<std::string> names{"calls.log"};
      if (got.report_left) names.push_back("out.txt");
      EXPECT_EQ(got.names_after, names) << "no stray file in the folder";
      if (!got.faulty.failed) {  // the run makes fewer calls than n
        expect_clean(got, clean);
        break;
      }
      expect_outcome(kind, got, clean, scenario, folder_);
      if (got.status == 0) ++harmless;
      ASSERT_LT(n, MOST_CALLS);
    }
    reached = reached || n > 1;
    if (kind == HostCall::reserve) {
      EXPECT_EQ(harmless, harmless_reserves(scenario))
          << "only the read buffer, or memory for the parts, may be missing";
    }
  }
  EXPECT_TRUE(reached) << "no run makes such a call";
}

const HostCall ALL_CALLS[] = {
    HostCall::write_console, HostCall::read_input,    HostCall::open_for_reading,
    HostCall::read_file,     HostCall::create_report, HostCall::write_file,
    HostCall::close_file,    HostCall::finish_report, HostCall::reserve,
};

std::string call_test_name(const ::testing::TestParamInfo<HostCall>& call) {
  return host_call_name(call.param);
}

INSTANTIATE_TEST_SUITE_P(HostCalls, EveryFailingCall, ::testing::ValuesIn(ALL_CALLS),
                         call_test_name);

}  // namespace
}  // namespace callsum
