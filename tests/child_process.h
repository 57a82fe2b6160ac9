// Running the built program as a child process in end-to-end tests: the
// clock for time limits, reaping within a limit, and sessions at a
// pseudo-terminal.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

#include "test_texts.h"

namespace callsum {

long long clock_ms();
// The milliseconds left until a deadline of clock_ms(), never below 0.
int ms_until(long long deadline);

struct Ending {
  bool timed_out = false;  // killed at the deadline
  int status = -1;         // the exit status, when it exited
  int signal = 0;          // the signal that ended it, if one did
  std::string output;      // what it wrote to its console
};

// Waits for the child to end, killed when the deadline has passed, and
// records how it ended.
void reap(pid_t pid, long long deadline, Ending& ending);

// The argument vector of the words, which must outlive it.
std::vector<char*> argv_of(std::vector<std::string>& words);

// --- A run through pipes

// How a child's standard descriptors are set up.
struct ChildStart {
  const std::string* input = nullptr;  // bytes in a pipe, all there at the start (under 64 KiB)
  bool input_closed = false;           // without input bytes: closed rather than /dev/null
  bool output_closed = false;          // else read into the ending's output
  bool errors_closed = false;          // else the test's own, so sanitizer reports show
};

// Runs words[0] in folder with the other words as its arguments, killed
// when limit_ms have passed.
Ending run_child(const std::string& folder, std::vector<std::string> words, const ChildStart& start,
                 int limit_ms);

// --- A session at a pseudo-terminal

struct PtySession {
  int master = -1;
  pid_t pid = -1;
  termios initial{};     // the settings the terminal had before the program
  std::string shown;     // all the program wrote to it
  bool closed = false;   // the program's side is gone
  int limit_ms = 10000;  // no wait on the program lasts longer
};

struct PtyStart {
  bool input_closed = false;  // the program starts with no standard input
  int ignored_signal = 0;     // a signal it starts with ignored, as a parent may hand it on
};

// Runs words[0] in folder with the other words as its arguments, at a
// fresh 24 by 80 terminal that echoes and edits lines. False when the
// session could not be set up.
bool start_pty_session(PtySession& session, const std::string& folder,
                       std::vector<std::string> words, PtyStart start = {});

// Takes what the program wrote, waiting at most wait_ms for the first byte.
void read_pty(PtySession& session, int wait_ms);

// Waits until the terminal shows `text` (written with LF).
bool await_shown(PtySession& session, const std::string& text);

bool in_key_mode(const termios& settings);
// Waits until the program has put the terminal into raw key mode, so
// that no key typed from then on is echoed or held back.
bool await_key_mode(PtySession& session);

// Types all the keys; false when they could not all be typed in time.
bool type_keys(PtySession& session, const std::string& keys);

// Reads to the end of what the program writes and reaps it, killed when
// it takes too long; the ending's output is all the terminal showed.
Ending end_pty_session(PtySession& session);

// Expects the terminal's settings to be those it had before the program.
void expect_settings_given_back(const PtySession& session);

}  // namespace callsum
