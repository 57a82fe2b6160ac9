// Running the built program as a child process in end-to-end tests: the
// clock for time limits, reaping within a limit, and the terminal's view
// of console text.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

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

// A terminal's output processing shows every line feed as CR LF.
std::string as_shown(const std::string& text);

}  // namespace callsum
