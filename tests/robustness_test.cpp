// The built program under what a terminal or a script can do to it:
// signals at every prompt, window size changes, closed standard
// descriptors, and a gigabyte of lines without calls. Hostile logs and
// odd names are scenarios of tests/e2e.py, run on both hosts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "console/run_callsum.h"
#include "dialogue_texts.h"
#include "fake_platform.h"
#include "temp_folder.h"
#include "test_texts.h"

namespace callsum {
namespace {

// No run here may take longer.
constexpr int RUN_LIMIT_MS = 30000;

std::string log_argument_shown(const std::string& name) { return LOG_ARGUMENT + name; }

// The console from the output name on, for a run that writes its report.
std::string output_and_phases(const std::string& name) {
  return OUTPUT_PROMPT + name + "\n" + PHASES + "Writing " + name + "\n";
}

// The console of a run given all three arguments.
std::string console_of_run(const std::string& log, char type, const std::string& output) {
  return GREETING + log_argument_shown(log) + MENU + type + "\n" + output_and_phases(output);
}

// --- Running the built program

Ending run_callsum_in(const std::string& folder, const std::vector<std::string>& arguments,
                      const ChildStart& start) {
  std::vector<std::string> words{CALLSUM_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return run_child(folder, words, start, RUN_LIMIT_MS);
}

// --- A session at a pseudo-terminal

bool start_session(PtySession& session, const std::string& folder,
                   const std::vector<std::string>& arguments, PtyStart start = {}) {
  std::vector<std::string> words{CALLSUM_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  session.limit_ms = RUN_LIMIT_MS;
  return start_pty_session(session, folder, words, start);
}

// --- A folder with the example log as calls.log

class Robustness : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("callsum-robust");
    ASSERT_FALSE(folder_.path.empty());
    put("calls.log", source_file("examples/TELVANE.FON"));
  }
  void TearDown() override { remove_temp_folder(folder_); }

  void put(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(write_whole_file(path_in(folder_, name), bytes)) << name;
  }
  std::string report(const std::string& name) const {
    std::string bytes;
    EXPECT_TRUE(read_whole_file(path_in(folder_, name), bytes)) << name << " is missing";
    return bytes;
  }
  bool has(const std::string& name) const { return file_exists(path_in(folder_, name)); }

  TempFolder folder_;
};

// --- Signals and the terminal

class AtTerminal : public Robustness {};

struct WaitingPrompt {
  const char* where;
  std::vector<std::string> arguments;
  std::string keys;   // typed before the signal
  std::string shown;  // what the terminal shows then, after the greeting
};

TEST_F(AtTerminal, ASignalAtAnyPromptEndsTheRunAndGivesTheTerminalBack) {
  const WaitingPrompt prompts[] = {
      {"the log prompt", {}, "cal", LOG_PROMPT + "cal"},
      {"the menu", {"calls.log"}, "x", log_argument_shown("calls.log") + MENU},
      {"the output prompt",
       {"calls.log", "m"},
       "rep",
       log_argument_shown("calls.log") + MENU + "M\n" + OUTPUT_PROMPT + "rep"},
      {"the log prompt, nothing typed", {}, "", LOG_PROMPT},
      {"the menu, nothing typed", {"calls.log"}, "", log_argument_shown("calls.log") + MENU},
      {"the output prompt, nothing typed",
       {"calls.log", "c"},
       "",
       log_argument_shown("calls.log") + MENU + "C\n" + OUTPUT_PROMPT},
  };
  const int signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
  for (const WaitingPrompt& prompt : prompts) {
    for (int signal_number : signals) {
      SCOPED_TRACE(std::string(prompt.where) + ", signal " + std::to_string(signal_number));
      PtySession session;
      ASSERT_TRUE(start_session(session, folder_.path, prompt.arguments));
      bool waiting = await_key_mode(session) && type_keys(session, prompt.keys) &&
                     await_shown(session, GREETING + prompt.shown);
      EXPECT_TRUE(waiting) << session.shown;
      kill(session.pid, waiting ? signal_number : SIGKILL);
      Ending ending = end_pty_session(session);
      EXPECT_EQ(ending.signal, signal_number);
      EXPECT_EQ(ending.output, with_cr_lf(GREETING + prompt.shown));
      expect_settings_given_back(session);
      EXPECT_FALSE(has("LOG.ALL") || has("rep") || has("cal"));
      close(session.master);
    }
  }
}

TEST_F(AtTerminal, ASignalIgnoredFromTheStartStaysIgnored) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE("signal " + std::to_string(signal_number));
    PtySession session;
    ASSERT_TRUE(
        start_session(session, folder_.path, {"calls.log"}, PtyStart{false, signal_number}));
    bool answered = await_key_mode(session) && await_shown(session, MENU);
    kill(session.pid, signal_number);
    answered = answered && type_keys(session, "c") && await_shown(session, OUTPUT_PROMPT);
    kill(session.pid, signal_number);
    answered = answered && type_keys(session, "out.txt\r");
    EXPECT_TRUE(answered) << session.shown;
    Ending ending = end_pty_session(session);
    EXPECT_EQ(ending.signal, 0);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(report("out.txt"), source_file("examples/TELVANE.C.txt"));
    expect_settings_given_back(session);
    close(session.master);
  }
}

void resize(PtySession& session, unsigned short rows, unsigned short columns) {
  winsize size{rows, columns, 0, 0};
  EXPECT_EQ(ioctl(session.master, TIOCSWINSZ, &size), 0);
  kill(session.pid, SIGWINCH);
  read_pty(session, 50);  // the program waits on meanwhile
}

TEST_F(AtTerminal, AWindowSizeChangeWhileWaitingChangesNothing) {
  PtySession session;
  ASSERT_TRUE(start_session(session, folder_.path, {}));
  bool answered = await_key_mode(session) && await_shown(session, GREETING + LOG_PROMPT);
  resize(session, 50, 132);
  answered = answered && type_keys(session, "calls.log\r") && await_shown(session, MENU);
  resize(session, 10, 40);
  answered = answered && type_keys(session, "y") && await_shown(session, OUTPUT_PROMPT);
  resize(session, 24, 80);
  answered = answered && type_keys(session, "out.txt\r");
  EXPECT_TRUE(answered) << session.shown;
  Ending ending = end_pty_session(session);
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(ending.output, with_cr_lf(GREETING + LOG_PROMPT + "calls.log" + MENU + "Y\n" +
                                      output_and_phases("out.txt")));
  EXPECT_EQ(report("out.txt"), source_file("examples/TELVANE.Y.txt"));
  expect_settings_given_back(session);
  close(session.master);
}

// Without standard input, the terminal that shows the console is not the
// keyboard: it is never put into key mode, and the missing input is the
// end of input.
TEST_F(AtTerminal, AClosedInputEndsTheDialogueAndLeavesTheTerminalAlone) {
  struct ClosedInput {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string shown;
    const char* golden;  // the report written, if any
  };
  const ClosedInput cases[] = {
      {"the log awaited",
       {},
       1,
       GREETING + LOG_PROMPT + "\ncallsum: standard input ended before the log name was given\n",
       nullptr},
      {"the log alone given",
       {"calls.log"},
       2,
       "callsum: TYPE and REPORT must be given too when standard input is not a terminal\n",
       nullptr},
      {"all three arguments",
       {"calls.log", "y", "out.txt"},
       0,
       console_of_run("calls.log", 'Y', "out.txt"),
       "examples/TELVANE.Y.txt"},
  };
  for (const ClosedInput& c : cases) {
    SCOPED_TRACE(c.what);
    PtySession session;
    ASSERT_TRUE(start_session(session, folder_.path, c.arguments, PtyStart{true, 0}));
    Ending ending = end_pty_session(session);
    EXPECT_FALSE(ending.timed_out);
    EXPECT_EQ(ending.status, c.status);
    EXPECT_EQ(ending.output, with_cr_lf(c.shown));
    expect_settings_given_back(session);
    if (c.golden != nullptr) {
      EXPECT_EQ(report("out.txt"), source_file(c.golden));
    } else {
      EXPECT_FALSE(has("out.txt") || has("LOG.ALL"));
    }
    close(session.master);
  }
}

// --- Closed standard descriptors

class ClosedDescriptors : public Robustness {};

struct DescriptorCase {
  const char* what;
  std::vector<std::string> arguments;
  const char* input;  // piped answers; null: standard input closed
  bool output_closed;
  bool errors_closed;
  int status;
  std::string shown;  // the console, when standard output is open
};

TEST_F(ClosedDescriptors, NeverMixTheConsoleWithTheFiles) {
  const std::vector<std::string> all_three{"calls.log", "c", "out.txt"};
  const DescriptorCase cases[] = {
      {"input closed at the log prompt",
       {},
       nullptr,
       false,
       false,
       1,
       GREETING + LOG_PROMPT + "\n"},
      // Without a terminal the names are given all or none.
      {"input closed, the log alone given", {"calls.log"}, nullptr, false, false, 2, ""},
      {"input closed, the report not given", {"calls.log", "c"}, nullptr, false, false, 2, ""},
      {"input closed, all three arguments", all_three, nullptr, false, false, 0,
       console_of_run("calls.log", 'C', "out.txt")},
      {"output closed, all three arguments", all_three, "", true, false, 0, ""},
      {"output closed, answers piped", {}, "calls.log\nc\nout.txt\n", true, false, 0, ""},
      {"all three closed", all_three, nullptr, true, true, 0, ""},
      // A closed stream is never taken for the null device.
      {"output closed, the report to standard output",
       {"calls.log", "c", "-"},
       "",
       true,
       false,
       1,
       ""},
      {"input closed, the log from standard input",
       {"-", "c", "out.txt"},
       nullptr,
       false,
       false,
       2,
       GREETING + log_argument_shown("-") + NOT_FOUND},
      {"output closed, --version", {"--version"}, "", true, false, 1, ""},
  };
  for (const DescriptorCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path_in(folder_, "out.txt").c_str());
    const std::string input = c.input == nullptr ? "" : c.input;
    ChildStart start{c.input == nullptr ? nullptr : &input, c.input == nullptr, c.output_closed,
                     c.errors_closed};
    Ending ending = run_callsum_in(folder_.path, c.arguments, start);
    EXPECT_FALSE(ending.timed_out);
    EXPECT_EQ(ending.status, c.status);
    EXPECT_EQ(ending.output, c.shown);
    if (c.status == 0) {
      EXPECT_EQ(report("out.txt"), source_file("examples/TELVANE.C.txt"));
    } else {
      EXPECT_FALSE(has("out.txt") || has("LOG.ALL"));
    }
    EXPECT_EQ(report("calls.log"), source_file("examples/TELVANE.FON"));
  }
}

// --- A report replaced whole or not at all

// 8000 calls, each to a name of its own: a report of 600 KB, written in
// many blocks.
std::string many_names_log() {
  std::string log;
  for (int i = 0; i < 8000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "NAME %04d  555-%04d", i, i);
    log += call_line(name, "01/02/88", "10:00:00", "10:00:01") + "\r\n";
  }
  return log;
}

// Readies a child for a run: no core file, standard input and output on
// the null device (standard error kept, so sanitizer reports show).
void ready_child(const std::string& folder) {
  struct rlimit no_core {
    0, 0
  };
  setrlimit(RLIMIT_CORE, &no_core);
  int null_device = open("/dev/null", O_RDWR);
  dup2(null_device, STDIN_FILENO);
  dup2(null_device, STDOUT_FILENO);
  if (chdir(folder.c_str()) != 0) _exit(127);
}

// Starts the built program with the arguments, its files limited to
// `file_limit` bytes when that is not negative, SIGXFSZ ignored when
// `ignore_file_limit_signal`.
pid_t start_callsum(const std::string& folder, const std::vector<std::string>& arguments,
                    long file_limit = -1, bool ignore_file_limit_signal = false) {
  std::vector<std::string> words{CALLSUM_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = argv_of(words);
  pid_t pid = fork();
  if (pid != 0) return pid;
  ready_child(folder);
  if (file_limit >= 0) {
    struct rlimit limit {
      static_cast<rlim_t>(file_limit), RLIM_INFINITY
    };
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (ignore_file_limit_signal) signal(SIGXFSZ, SIG_IGN);
  execv(argv[0], argv.data());
  _exit(127);
}

Ending finish_run(pid_t pid) {
  Ending ending;
  reap(pid, clock_ms() + RUN_LIMIT_MS, ending);
  return ending;
}

// The host's own platform with a slowed write of the report: once the
// first bytes are written it tells the test through a pipe, then waits to
// be ended.
const Platform* host_platform = nullptr;
int write_started = -1;

bool slowed_write(void* state, PlatformFile* file, const char* bytes, std::size_t count) {
  bool written = host_platform->write_file(state, file, bytes, count);
  const char told = 'w';
  if (write_started >= 0 && write(write_started, &told, 1) == 1) sleep(RUN_LIMIT_MS / 1000);
  return written;
}

void quiet(void*, const char*, std::size_t) {}

// A run in a child process on the host's platform, with the slowed write;
// the test gets its pid once it is writing, or -1.
pid_t start_slowed_run(const std::string& folder, const std::string& report) {
  int told[2];
  if (pipe(told) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(told[0]);
    ready_child(folder);
    host_platform = &start_host();
    Platform platform = *host_platform;
    platform.write_file = slowed_write;
    platform.write_console = quiet;
    platform.write_error = quiet;
    write_started = told[1];
    const char* argv[] = {"callsum", "many.log", "c", report.c_str()};
    _exit(run_callsum(4, argv, platform));
  }
  close(told[1]);
  struct pollfd wanted {
    told[0], POLLIN, 0
  };
  char byte = 0;
  bool writing = poll(&wanted, 1, RUN_LIMIT_MS) == 1 && read(told[0], &byte, 1) == 1;
  close(told[0]);
  if (!writing && pid > 0) {
    kill(pid, SIGKILL);
    finish_run(pid);
  }
  return writing ? pid : -1;
}

const std::string EARLIER = "an earlier report\r\n";

class ReplacedReport : public Robustness {
 protected:
  void SetUp() override {
    Robustness::SetUp();
    std::remove(path_in(folder_, "calls.log").c_str());
    put("many.log", many_names_log());
  }

  // The report of a run of its own.
  std::string clean_report(const std::string& type) {
    Ending ending = finish_run(start_callsum(folder_.path, {"many.log", type, "clean.txt"}));
    EXPECT_EQ(ending.status, 0);
    std::string bytes = report("clean.txt");
    std::remove(path_in(folder_, "clean.txt").c_str());
    return bytes;
  }

  // The folder holds the log, and out.txt as `earlier` or nothing when null.
  void expect_earlier_kept(const char* earlier) {
    std::vector<std::string> names{"many.log"};
    if (earlier != nullptr) names.push_back("out.txt");
    EXPECT_EQ(names_in(folder_), names) << "no stray file";
    if (earlier != nullptr && has("out.txt")) {
      EXPECT_EQ(report("out.txt"), earlier);
    }
  }

  void put_earlier(const char* earlier) {
    std::remove(path_in(folder_, "out.txt").c_str());
    if (earlier != nullptr) put("out.txt", earlier);
  }
};

TEST_F(ReplacedReport, ASignalWhileItIsWrittenLeavesTheEarlierFileAndNoNewOne) {
  for (const char* earlier : {EARLIER.c_str(), static_cast<const char*>(nullptr)}) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) {
      SCOPED_TRACE(std::string(earlier != nullptr ? "over an earlier report" : "a new report") +
                   ", signal " + std::to_string(signal_number));
      put_earlier(earlier);
      pid_t pid = start_slowed_run(folder_.path, "out.txt");
      ASSERT_GT(pid, 0) << "the report was never written";
      kill(pid, signal_number);
      Ending ending = finish_run(pid);
      EXPECT_EQ(ending.signal, signal_number) << "ended as the signal would";
      expect_earlier_kept(earlier);
    }
  }
}

// Only SIGKILL leaves the new file, and its name says whose it is.
TEST_F(ReplacedReport, SigkillLeavesTheNewFileUnderANameThatSaysWhoseItIs) {
  put_earlier(EARLIER.c_str());
  pid_t pid = start_slowed_run(folder_.path, "out.txt");
  ASSERT_GT(pid, 0);
  kill(pid, SIGKILL);
  finish_run(pid);
  std::vector<std::string> names = names_in(folder_);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].rfind(".out.txt.callsum-", 0), 0u) << names[0];
  EXPECT_EQ(names[0].size(), std::string(".out.txt.callsum-XXXXXX").size());
  EXPECT_EQ(report("out.txt"), EARLIER);
}

TEST_F(ReplacedReport, SignalsAtRandomTimesLeaveTheEarlierFileOrTheWholeReport) {
  long long started = clock_ms();
  const std::string whole = clean_report("c");
  const int run_ms = static_cast<int>(clock_ms() - started) + 2;
  std::mt19937 random(20261224);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  int ended_by_signal = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    put_earlier(EARLIER.c_str());
    pid_t pid = start_callsum(folder_.path, {"many.log", "c", "out.txt"});
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, run_ms * 1000)(random)));
    kill(pid, signals[round % 3]);
    Ending ending = finish_run(pid);
    EXPECT_TRUE(ending.status == 0 || ending.signal == signals[round % 3]);
    if (ending.signal != 0) ++ended_by_signal;
    EXPECT_EQ(names_in(folder_), (std::vector<std::string>{"many.log", "out.txt"}));
    std::string left = report("out.txt");
    // A signal just after the report was put in place still ends the run.
    EXPECT_TRUE(left == whole || (ending.status != 0 && left == EARLIER))
        << "out.txt holds " << left.size() << " bytes";
  }
  EXPECT_GT(ended_by_signal, 0);
}

TEST_F(ReplacedReport, TwoRunsWritingTheSameNameLeaveOneWholeReport) {
  const std::string combined = clean_report("c");
  const std::string monthly = clean_report("m");
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    put_earlier(EARLIER.c_str());
    pid_t first = start_callsum(folder_.path, {"many.log", "c", "out.txt"});
    pid_t second = start_callsum(folder_.path, {"many.log", "m", "out.txt"});
    EXPECT_EQ(finish_run(first).status, 0);
    EXPECT_EQ(finish_run(second).status, 0);
    EXPECT_EQ(names_in(folder_), (std::vector<std::string>{"many.log", "out.txt"}));
    std::string left = report("out.txt");
    EXPECT_TRUE(left == combined || left == monthly) << "a mixture of " << left.size() << " bytes";
  }
}

// A write past the file size limit stands for a full disk: it fails, or,
// unless SIGXFSZ is ignored, ends the run by that signal.
TEST_F(ReplacedReport, AFullDiskLeavesTheEarlierFile) {
  for (bool signal_ignored : {true, false}) {
    SCOPED_TRACE(signal_ignored ? "SIGXFSZ ignored" : "SIGXFSZ ends the run");
    put_earlier(EARLIER.c_str());
    Ending ending =
        finish_run(start_callsum(folder_.path, {"many.log", "c", "out.txt"}, 4096, signal_ignored));
    EXPECT_EQ(ending.status, signal_ignored ? 1 : -1);
    EXPECT_EQ(ending.signal, signal_ignored ? 0 : SIGXFSZ);
    expect_earlier_kept(EARLIER.c_str());
  }
}

// --- A report's name under the host's rules

// The second user that plants links and runs the program: nobody, with
// no groups unless given.
std::vector<std::string> second_user(const std::string& groups = "--clear-groups") {
  return {"setpriv", "--reuid=65534", "--regid=65534", groups};
}
constexpr uid_t NOBODY = 65534;
constexpr gid_t USERS = 100;

// Runs the words through sh after the shell commands `prelude` (a file
// size limit, a trap), with no answers on standard input.
Ending run_through_shell(const std::string& folder, const std::string& prelude,
                         const std::vector<std::string>& words) {
  std::vector<std::string> all{"/bin/sh", "-c", prelude + "exec \"$@\"", "sh"};
  all.insert(all.end(), words.begin(), words.end());
  const std::string no_answers;
  return run_child(folder, all, ChildStart{&no_answers}, RUN_LIMIT_MS);
}

// The built program run by `runner` (empty: this process's user) with
// the arguments, after `prelude`.
Ending run_callsum_by(const std::string& folder, std::vector<std::string> runner,
                      const std::vector<std::string>& arguments, const std::string& prelude = "") {
  runner.push_back(CALLSUM_BINARY);
  runner.insert(runner.end(), arguments.begin(), arguments.end());
  return run_through_shell(folder, prelude, runner);
}

// Why a second user cannot take part here, or empty when it can.
std::string second_user_refusal() {
  if (geteuid() != 0) return "acting as a second user needs root";
  Ending ending = run_callsum_by("/", second_user(), {"--version"});
  if (ending.status != 0) return "the second user cannot run the built program (setpriv, folders)";
  return "";
}

// fs.protected_symlinks on for a test, and its value given back after it.
// Tests that turn it on take turns through a lock, so that one giving it
// back never turns it off under another.
struct LinkProtection {
  int lock = -1;
  std::string before;  // empty when it was not turned on
};

const char* const PROTECTED_SYMLINKS = "/proc/sys/fs/protected_symlinks";

bool set_link_protection(const std::string& value) {
  int setting = open(PROTECTED_SYMLINKS, O_WRONLY);
  bool set = setting >= 0 &&
             write(setting, value.data(), value.size()) == static_cast<ssize_t>(value.size());
  if (setting >= 0) close(setting);
  return set;
}

LinkProtection turn_on_link_protection() {
  LinkProtection protection;
  const std::string lock_path = ::testing::TempDir() + "callsum-protected-symlinks.lock";
  protection.lock = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  std::string before;
  if (protection.lock >= 0 && flock(protection.lock, LOCK_EX) == 0 &&
      read_whole_file(PROTECTED_SYMLINKS, before) && set_link_protection("1\n")) {
    protection.before = before;
  }
  return protection;
}

void give_back_link_protection(LinkProtection& protection) {
  if (!protection.before.empty()) set_link_protection(protection.before);
  if (protection.lock >= 0) close(protection.lock);
  protection = LinkProtection{};
}

struct stat status_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

class HostRules : public ReplacedReport {
 protected:
  void SetUp() override {
    ReplacedReport::SetUp();
    // The second user finds its way to the files.
    ASSERT_EQ(chmod(folder_.path.c_str(), 0755), 0);
  }
  void TearDown() override {
    give_back_link_protection(protection_);
    ReplacedReport::TearDown();
  }
  void make_folder(const std::string& name, mode_t mode) {
    ASSERT_EQ(mkdir(path_in(folder_, name).c_str(), mode), 0);
    ASSERT_EQ(chmod(path_in(folder_, name).c_str(), mode), 0) << "the mode whatever the umask";
  }
  // The console of a run with many.log, C and `report` that ends at
  // `after`, from the phases on.
  std::string console_to(const std::string& report, const std::string& after) {
    return GREETING + log_argument_shown("many.log") + MENU + "C\n" + OUTPUT_PROMPT + report +
           "\n" + PHASES + after;
  }
  std::vector<std::string> names_in_folder(const std::string& name) {
    return names_in(TempFolder{path_in(folder_, name)});
  }

  LinkProtection protection_;
};

struct LinkCase {
  const char* what;
  bool planted;       // made by the second user, else by the runner
  bool target_there;  // an earlier file, else none yet
};

// In a sticky folder that anyone may write, the host follows a link only
// when the runner or the folder's owner owns it: the report goes through
// a link exactly where `>` would, and a planted link gets nothing written
// or created.
TEST_F(HostRules, APlantedLinkIsFollowedOnlyWhereTheShellWouldWriteThroughIt) {
  const std::string refusal = second_user_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  protection_ = turn_on_link_protection();
  if (protection_.before.empty()) GTEST_SKIP() << "fs.protected_symlinks cannot be turned on here";
  make_folder("sticky", 01777);
  const LinkCase cases[] = {
      {"a planted link to a file", true, true},
      {"a planted link to no file yet", true, false},
      {"the runner's link to a file", false, true},
      {"the runner's link to no file yet", false, false},
  };
  const std::string secret = "SECRET\n";
  const std::string whole = clean_report("c");
  int round = 0;
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = "target" + std::to_string(round) + ".conf";
    const std::string link = "sticky/R" + std::to_string(round++) + ".txt";
    if (c.target_there) {
      put(target, secret);
      ASSERT_EQ(chmod(path_in(folder_, target).c_str(), 0600), 0);
    }
    std::vector<std::string> maker = c.planted ? second_user() : std::vector<std::string>{};
    maker.insert(maker.end(), {"ln", "-s", path_in(folder_, target), link});
    ASSERT_EQ(run_through_shell(folder_.path, "", maker).status, 0);

    Ending ending = run_callsum_in(folder_.path, {"many.log", "c", link}, ChildStart{});
    if (c.planted) {
      EXPECT_EQ(ending.status, 1);
      EXPECT_EQ(ending.output, console_to(link, "Unable to create file " + link + "\n"));
      if (c.target_there) {
        EXPECT_EQ(report(target), secret);
      } else {
        EXPECT_FALSE(has(target)) << "nothing created";
      }
    } else {
      EXPECT_EQ(ending.status, 0);
      EXPECT_EQ(ending.output, console_of_run("many.log", 'C', link));
      EXPECT_TRUE(report(target) == whole) << target << " is no whole report";
    }
    EXPECT_TRUE(S_ISLNK(status_of(path_in(folder_, link)).st_mode)) << "the link stays a link";
  }
  EXPECT_EQ(names_in_folder("sticky"),
            (std::vector<std::string>{"R0.txt", "R1.txt", "R2.txt", "R3.txt"}));
  EXPECT_EQ(names_in(folder_), (std::vector<std::string>{"many.log", "sticky", "target0.conf",
                                                         "target2.conf", "target3.conf"}))
      << "no stray file";
}

struct InPlaceCase {
  const char* what;
  std::string prelude;
  int status;
  int signal;
  std::string after;  // the console from the phases on
  bool whole;         // the report, else an empty file
};

// A folder that allows the runner no new file, and a report in it that it
// may write: the report is written in place, and one that cannot be
// finished is emptied, never left in part.
TEST_F(HostRules, AReportWrittenInPlaceIsWholeOrEmpty) {
  const std::string whole = clean_report("c");
  make_folder("ro", 0755);
  const std::string name = "ro/out.txt";
  // Root may add files anywhere: the run is then the second user's.
  const bool root = geteuid() == 0;
  if (root && !second_user_refusal().empty()) GTEST_SKIP() << second_user_refusal();
  const std::vector<std::string> runner = root ? second_user() : std::vector<std::string>{};
  const std::string writing = "Writing " + name + "\n";
  const InPlaceCase cases[] = {
      {"a whole report", "", 0, 0, writing, true},
      {"a write past the file size limit", "ulimit -f 8; trap '' XFSZ; ", 1, 0,
       writing + "Unable to write file " + name + ": the report is incomplete and was emptied\n",
       false},
      {"SIGXFSZ for a write past the limit", "ulimit -f 8; ", -1, SIGXFSZ, writing, false},
  };
  for (const InPlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(chmod(path_in(folder_, "ro").c_str(), 0755), 0);
    put(name, EARLIER);
    if (root) {
      ASSERT_EQ(chown(path_in(folder_, name).c_str(), NOBODY, NOBODY), 0);
    } else {
      ASSERT_EQ(chmod(path_in(folder_, "ro").c_str(), 0555), 0);
    }
    Ending ending = run_callsum_by(folder_.path, runner, {"many.log", "c", name}, c.prelude);
    EXPECT_EQ(ending.status, c.status);
    EXPECT_EQ(ending.signal, c.signal);
    EXPECT_EQ(ending.output, console_to(name, c.after));
    const std::string left = report(name);
    EXPECT_TRUE(c.whole ? left == whole : left.empty())
        << name << " holds " << left.size() << " bytes";
    EXPECT_EQ(names_in_folder("ro"), std::vector<std::string>{"out.txt"});
  }
  ASSERT_EQ(chmod(path_in(folder_, "ro").c_str(), 0755), 0);
}

struct OwnerCase {
  const char* what;
  std::vector<std::string> runner;
  uid_t folder_owner;
  uid_t owner;  // of the earlier report, 0640 or 0660 for a group
  gid_t group;
  mode_t mode;
  uid_t kept_owner;  // of the report
  gid_t kept_group;
};

TEST_F(HostRules, AReplacedReportKeepsItsOwnerAndGroupWhereTheRunnerMayGiveThem) {
  const std::string refusal = second_user_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  const std::string whole = clean_report("c");
  const std::vector<std::string> as_root;
  const OwnerCase cases[] = {
      {"root, a report of another owner and group", as_root, 0, NOBODY, NOBODY, 0640, NOBODY,
       NOBODY},
      {"root, its report of another group", as_root, 0, 0, NOBODY, 0640, 0, NOBODY},
      {"a user, a report of root in a group of the user's",
       second_user("--groups=" + std::to_string(USERS)), NOBODY, 0, USERS, 0660, NOBODY, USERS},
      {"a user, a report of root in a group not the user's", second_user(), NOBODY, 0, USERS, 0666,
       NOBODY, NOBODY},
  };
  int round = 0;
  for (const OwnerCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = "owned" + std::to_string(round++);
    const std::string name = folder + "/out.txt";
    make_folder(folder, 0755);
    ASSERT_EQ(chown(path_in(folder_, folder).c_str(), c.folder_owner, c.folder_owner), 0);
    put(name, EARLIER);
    ASSERT_EQ(chown(path_in(folder_, name).c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(path_in(folder_, name).c_str(), c.mode), 0);
    Ending ending = run_callsum_by(folder_.path, c.runner, {"many.log", "c", name});
    EXPECT_EQ(ending.status, 0) << ending.output;
    EXPECT_TRUE(report(name) == whole) << name << " is no whole report";
    struct stat replaced = status_of(path_in(folder_, name));
    EXPECT_EQ(replaced.st_uid, c.kept_owner);
    EXPECT_EQ(replaced.st_gid, c.kept_group);
    EXPECT_EQ(replaced.st_mode & 07777, c.mode);
    EXPECT_EQ(names_in_folder(folder), std::vector<std::string>{"out.txt"});
  }
}

// In a sticky folder only the owner of a file, or the folder's, may
// rename over it: a file of another user there that anyone may write
// keeps the earlier report, and the run says which step failed.
TEST_F(HostRules, ARefusedReplacementIsToldAndLeavesTheEarlierFile) {
  const std::string refusal = second_user_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  make_folder("sticky", 01777);
  const std::string name = "sticky/x";
  put(name, EARLIER);
  ASSERT_EQ(chmod(path_in(folder_, name).c_str(), 0666), 0);
  Ending ending = run_callsum_by(folder_.path, second_user(), {"many.log", "c", name});
  EXPECT_EQ(ending.status, 1);
  EXPECT_EQ(ending.output, console_to(name, "Writing " + name + "\nUnable to replace file " + name +
                                                ": Operation not permitted\n"));
  EXPECT_EQ(report(name), EARLIER);
  EXPECT_EQ(names_in_folder("sticky"), std::vector<std::string>{"x"}) << "no new file left";
}

// --- Huge and hostile logs

std::string repeated(const std::string& text, std::size_t times) {
  std::string all;
  all.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) all += text;
  return all;
}

std::string combined_report(const std::string& from, const std::string& to,
                            const std::vector<std::string>& total_lines) {
  std::string report = "\r\nSummary of Telvane call log from " + from + " to " + to +
                       "\r\n\r\nNAME" + std::string(33, ' ') + "NUMBER     CALLS      TOTAL" +
                       "    NOT LOGGED\r\n";
  for (const std::string& line : total_lines) report += line + "\r\n";
  return report;
}

class HostileLogs : public Robustness {};

// The peak resident set size in kilobytes of a run with these arguments,
// or -1 when it did not end with status 0.
long peak_kilobytes(const TempFolder& folder, const std::vector<std::string>& arguments) {
  const std::string result = path_in(folder, "peak.txt");
  std::vector<std::string> words{PEAK_MEMORY_BINARY, result, CALLSUM_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const std::string no_answers;
  Ending ending = run_child(folder.path, words, ChildStart{&no_answers}, RUN_LIMIT_MS);
  std::string text;
  int wait_status = -1;
  long kilobytes = -1;
  if (ending.status != 0 || !read_whole_file(result, text) ||
      std::sscanf(text.c_str(), "%d %ld", &wait_status, &kilobytes) != 2) {
    return -1;
  }
  return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0 ? kilobytes : -1;
}

// A gigabyte of lines that hold no call, most of it a hole in a sparse
// file, between a first and a last call.
bool write_gigabyte_log(const std::string& path) {
  constexpr off_t GIGABYTE = off_t{1} << 30;
  constexpr off_t STRIDE = off_t{64} << 20;
  const std::string first =
      call_line("FIRST  555-0105", "01/01/88", "10:00:00", "10:00:10") + "\r\n";
  const std::string filler = "\r\nLine busy, no carrier\r\n";
  const std::string last =
      "\r\n" + call_line("LAST  555-0106", "12/31/88", "10:00:00", "10:00:10") + "\r\n";
  int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  bool written = pwrite(descriptor, first.data(), first.size(), 0) > 0;
  for (off_t at = STRIDE; at < GIGABYTE; at += STRIDE) {
    written = written && pwrite(descriptor, filler.data(), filler.size(), at) > 0;
  }
  written = written && pwrite(descriptor, last.data(), last.size(), GIGABYTE) > 0;
  return close(descriptor) == 0 && written;
}

// Lines that are no calls, each for another reason: too short, no date,
// a date of the wrong shape, no time where the date says, the column
// heading in a line that is a call otherwise, and a line of many pieces.
std::string lines_without_calls() {
  const std::string lines[] = {
      "Line busy, no carrier",
      padded("Dialling 555-0107, no answer after 30 rings", 72),
      padded("NO DATE HERE  555-0108", 47) + "10-11-87 19:21:03 19:26:50 00:05:47",
      padded("ONE SLASH ONLY  555-0109", 47) + "10/1187 19:21:03 19:26:50 00:05:47",
      call_line("DOTTED TIMES  555-0110", "10/11/87", "19.21.03", "19.26.50"),
      call_line("ONLINE  OFFLINE  ELAPSED", "10/11/87", "19:21:03", "19:26:50"),
      std::string(700, '='),
  };
  std::string block;
  for (const std::string& line : lines) block += line + "\r\n";
  return block;
}

// A gigabyte of such lines written out in full, between a first and a
// last call: every line is read and judged.
bool write_gigabyte_of_text(const std::string& path) {
  const std::string first =
      call_line("FIRST  555-0105", "01/01/88", "10:00:00", "10:00:10") + "\r\n";
  const std::string last = call_line("LAST  555-0106", "12/31/88", "10:00:00", "10:00:10") + "\r\n";
  const std::string block = repeated(lines_without_calls(), (std::size_t{1} << 20) / 1000);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(first.data(), 1, first.size(), file) == first.size();
  for (std::size_t size = 0; written && size < (std::size_t{1} << 30); size += block.size()) {
    written = std::fwrite(block.data(), 1, block.size(), file) == block.size();
  }
  written = written && std::fwrite(last.data(), 1, last.size(), file) == last.size();
  return std::fclose(file) == 0 && written;
}

TEST_F(HostileLogs, AGigabyteOfLinesWithoutCallsTakesAFewMegabytes) {
  struct GigabyteLog {
    const char* what;
    bool (*write)(const std::string& path);
  };
  const GigabyteLog logs[] = {
      {"mostly a hole of character 0", write_gigabyte_log},
      {"lines of text", write_gigabyte_of_text},
  };
  // What the program takes above its run on the example log.
  constexpr long ALLOWED_KILOBYTES = 4096;
  long baseline = peak_kilobytes(folder_, {"calls.log", "c", "small.txt"});
  ASSERT_GT(baseline, 0);
  for (const GigabyteLog& log : logs) {
    SCOPED_TRACE(log.what);
    std::remove(path_in(folder_, "out.txt").c_str());
    ASSERT_TRUE(log.write(path_in(folder_, "huge.log")));
    long peak = peak_kilobytes(folder_, {"huge.log", "c", "out.txt"});
    std::remove(path_in(folder_, "huge.log").c_str());
    ASSERT_GT(peak, 0);
    EXPECT_LE(peak, baseline + ALLOWED_KILOBYTES) << "baseline " << baseline << " kB";
    EXPECT_EQ(report("out.txt"),
              combined_report("01/01/88", "12/31/88",
                              {padded("FIRST  555-0105", 46) + "      1     0:00:10       0",
                               padded("LAST  555-0106", 46) + "      1     0:00:10       0"}));
  }
}

// --- The processors a run may use

// Runs its tests on fewer of the processors this process may run on, and
// gives the process back all of them after each.
class Processors : public Robustness {
 protected:
  void SetUp() override {
    Robustness::SetUp();
    CPU_ZERO(&allowed_);
    mask_read_ = sched_getaffinity(0, sizeof allowed_, &allowed_) == 0;
  }
  void TearDown() override {
    if (mask_read_) sched_setaffinity(0, sizeof allowed_, &allowed_);
    Robustness::TearDown();
  }

  // Lets this process, and the children it starts, run on only the first
  // `count` of its processors; false where it may run on fewer.
  bool allow_only(int count) {
    if (!mask_read_ || CPU_COUNT(&allowed_) < count) return false;
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&fewer) < count; ++cpu) {
      if (CPU_ISSET(cpu, &allowed_)) CPU_SET(cpu, &fewer);
    }
    return sched_setaffinity(0, sizeof fewer, &fewer) == 0;
  }

  cpu_set_t allowed_;
  bool mask_read_ = false;
};

// The old count was the processors online, whatever the process's mask.
TEST_F(Processors, TheHostCountsNoProcessorTheProcessMayNotRunOn) {
  if (!mask_read_) GTEST_SKIP() << "the affinity mask of more than 1024 processors";
  const Platform& host = start_host();
  for (int allowed = 1; allowed <= 3 && allow_only(allowed); ++allowed) {
    const int count = host.processor_count(host.state);
    EXPECT_GE(count, 1) << allowed << " allowed";
    EXPECT_LE(count, allowed) << allowed << " allowed";
  }
}

// Why the threads a run starts cannot be traced here, or empty when they
// can. Where every check's tool must be installed, a missing strace fails.
std::string tracer_refusal() {
  Ending traced = run_through_shell("/", "", {"strace", "-qq", "-o", "/dev/null", "/bin/true"});
  if (traced.status == 0) return "";
  if (traced.status == 127 && std::getenv("CALLSUM_REQUIRE_ALL_CHECKS") != nullptr) {
    ADD_FAILURE() << "strace is missing";
  }
  return traced.status == 127 ? "strace is missing" : "strace cannot trace a process here";
}

// A log large enough to be read in two parts: each part is a task, and
// every task but the first a thread of its own.
std::string log_of_two_parts() {
  std::string log;
  const std::string line = call_line("NAME  555-0100", "01/02/88", "10:00:00", "10:00:01") + "\r\n";
  while (log.size() <= 2 * SMALLEST_PART) log += line;
  return log;
}

TEST_F(Processors, ARunOnOneProcessorStartsNoThread) {
  if (!mask_read_) GTEST_SKIP() << "the affinity mask of more than 1024 processors";
  const std::string refusal = tracer_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  put("parts.log", log_of_two_parts());
  const Platform& host = start_host();
  // Two processors show that the tracing sees a thread where one starts.
  for (int allowed = 1; allowed <= 2 && allow_only(allowed); ++allowed) {
    SCOPED_TRACE(std::to_string(allowed) + " allowed");
    const int threads = host.processor_count(host.state) - 1;
    if (allowed == 1) {
      ASSERT_EQ(threads, 0);
    }
    // The sanitizers' leak check cannot run under a tracer.
    Ending run = run_through_shell(
        folder_.path, "export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0; ",
        {"strace", "-f", "-qq", "-z", "-e", "trace=clone,clone3", "-o", "threads.txt",
         CALLSUM_BINARY, "--all", "parts.log", "c", "out.txt"});
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(has("out.txt"));
    const std::string traced = report("threads.txt");
    int started = 0;
    for (std::size_t at = traced.find("clone"); at != std::string::npos;
         at = traced.find("clone", traced.find('\n', at))) {
      ++started;
    }
    EXPECT_EQ(started, threads) << traced;
  }
}

}  // namespace
}  // namespace callsum
