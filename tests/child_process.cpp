/*
 * Starts a program as a child, either on pipes or at a pseudo-terminal, and gathers its console
 * output and how it ended into an Ending. A pipe run is one call that forks, reads to the end of
 * output and reaps. A terminal session is split into steps sharing one PtySession: it must be
 * started first, may then be awaited and typed at, and is ended once. Waits are measured against
 * deadlines on a single monotonic clock.
 */
#include "child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace callsum {

long long clock_ms() {
  // The monotonic clock is unaffected by changes to the system time. Parts of a millisecond are
  // dropped: 12 s and 345678901 ns give 12345.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int ms_until(long long deadline) {
  long long left = deadline - clock_ms();
  // Clamping matters because poll() takes a negative timeout as endless: a deadline of 5000 read
  // at 5200 gives 0, not -200.
  return left < 0 ? 0 : static_cast<int>(left);
}

void reap(pid_t pid, long long deadline, Ending& ending) {
  int wait_status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &wait_status, WNOHANG);
    if (done == pid) break;
    // With no child to wait for, the ending keeps its defaults, status -1 and signal 0.
    if (done < 0 && errno != EINTR) return;
    if (ms_until(deadline) == 0) {
      ending.timed_out = true;
      kill(pid, SIGKILL);
      // This wait may block, since SIGKILL cannot be caught or ignored; it also keeps the child
      // from staying a zombie.
      waitpid(pid, &wait_status, 0);
      break;
    }
    // With no descriptors, poll() is just a 2 ms sleep between checks.
    poll(nullptr, 0, 2);
  }
  if (WIFEXITED(wait_status)) ending.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) ending.signal = WTERMSIG(wait_status);
}

std::vector<char*> argv_of(std::vector<std::string>& words) {
  std::vector<char*> argv;
  // The pointers lead into the caller's strings, so changing or destroying a word invalidates its
  // entry.
  for (std::string& word : words) argv.push_back(&word[0]);
  // execv() finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  return argv;
}

namespace {

// Makes `from` the child's descriptor `to`, or closes `to` when from is -1.
void settle_descriptor(int from, int to) {
  if (from < 0) {
    close(to);
  } else {
    // The copy made by dup2() does not inherit close-on-exec, so it survives execv() while the
    // original pipe ends close.
    dup2(from, to);
  }
}

// Appends what there is to read; false once the output has ended.
bool read_more(int descriptor, std::string& output) {
  char chunk[65536];
  ssize_t got = read(descriptor, chunk, sizeof chunk);
  if (got > 0) output.append(chunk, static_cast<std::size_t>(got));
  // An interrupted or momentarily empty read counts as more to come; only end of file or another
  // error ends the output.
  return got > 0 || (got < 0 && (errno == EAGAIN || errno == EINTR));
}

// The child's standard input: a pipe holding all of `input`, /dev/null,
// or -1 to have it closed. -2 when none could be set up.
int child_input(const ChildStart& start) {
  if (start.input == nullptr) {
    if (start.input_closed) return -1;
    int null_device = open("/dev/null", O_RDONLY | O_CLOEXEC);
    return null_device >= 0 ? null_device : -2;
  }
  int input[2] = {-1, -1};
  // Answers are short: they fit the pipe, and are all there at the start.
  if (start.input->size() >= 65536 || pipe2(input, O_CLOEXEC) != 0) return -2;
  bool sent = write(input[1], start.input->data(), start.input->size()) ==
              static_cast<ssize_t>(start.input->size());
  // Closing the only write end lets the child meet end of file after the last byte.
  close(input[1]);
  if (sent) return input[0];
  close(input[0]);
  return -2;
}

}  // namespace

Ending run_child(const std::string& folder, std::vector<std::string> words, const ChildStart& start,
                 int limit_ms) {
  Ending ending;
  int input = child_input(start);
  if (input == -2) return ending;
  int output[2] = {-1, -1};
  if (!start.output_closed && pipe2(output, O_CLOEXEC) != 0) {
    if (input >= 0) close(input);
    return ending;
  }
  std::vector<char*> argv = argv_of(words);
  pid_t pid = fork();
  if (pid == 0) {
    // The child leaves through _exit(), so it neither flushes stdio buffers copied from the test
    // nor runs its exit handlers. Status 126 means the folder could not be entered, 127 that the
    // program could not be started.
    if (chdir(folder.c_str()) != 0) _exit(126);
    settle_descriptor(input, STDIN_FILENO);
    settle_descriptor(output[1], STDOUT_FILENO);
    if (start.errors_closed) close(STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (input >= 0) close(input);
  // While the parent held this write end, the read end would never report end of file.
  if (output[1] >= 0) close(output[1]);
  long long deadline = clock_ms() + limit_ms;
  if (output[0] >= 0) {
    pollfd readable{output[0], POLLIN, 0};
    for (;;) {
      // The timeout is worked out anew on each pass, so a child that keeps writing cannot stretch
      // the limit.
      int ready = poll(&readable, 1, ms_until(deadline));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || !read_more(output[0], ending.output)) break;
    }
    close(output[0]);
  }
  // The same deadline carries over: if reading used it up, reap() checks once and then kills.
  if (pid > 0) reap(pid, deadline, ending);
  return ending;
}

namespace {

// The settings a fresh pseudo-terminal has: echo, line mode, signal keys.
termios cooked_settings() {
  termios settings{};
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(slave, &settings);
    close(master);
    close(slave);
  }
  return settings;
}

}  // namespace

bool start_pty_session(PtySession& session, const std::string& folder,
                       std::vector<std::string> words, PtyStart start) {
  std::vector<char*> argv = argv_of(words);
  session.initial = cooked_settings();
  winsize size{24, 80, 0, 0};
  session.pid = forkpty(&session.master, nullptr, &session.initial, &size);
  if (session.pid == 0) {
    rlimit no_core{0, 0};  // SIGQUIT leaves no core behind
    setrlimit(RLIMIT_CORE, &no_core);
    if (chdir(folder.c_str()) != 0) _exit(126);
    if (start.input_closed) close(STDIN_FILENO);
    // An ignored signal stays ignored across execv(), unlike a handler, which would be reset.
    if (start.ignored_signal != 0) signal(start.ignored_signal, SIG_IGN);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // read_pty() reads until EAGAIN, so a blocking master would hang it once the output is drained.
  return session.pid > 0 && fcntl(session.master, F_SETFL, O_NONBLOCK) == 0;
}

void read_pty(PtySession& session, int wait_ms) {
  pollfd readable{session.master, POLLIN, 0};
  if (session.closed || poll(&readable, 1, wait_ms) <= 0) return;
  for (;;) {
    char chunk[65536];
    ssize_t got = read(session.master, chunk, sizeof chunk);
    if (got > 0) {
      session.shown.append(chunk, static_cast<std::size_t>(got));
      continue;
    }
    // EIO once the program's side is closed and everything is read.
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) session.closed = true;
    return;
  }
}

bool await_shown(PtySession& session, const std::string& text) {
  const std::string wanted = with_cr_lf(text);
  long long deadline = clock_ms() + session.limit_ms;
  // The search covers everything shown since the start, so text that appeared earlier matches at
  // once.
  while (session.shown.find(wanted) == std::string::npos) {
    if (session.closed || ms_until(deadline) == 0) return false;
    read_pty(session, std::min(ms_until(deadline), 20));
  }
  return true;
}

bool in_key_mode(const termios& settings) {
  // All three flags must be off; a terminal with line mode off but echo still on does not qualify.
  return (settings.c_lflag & static_cast<tcflag_t>(ECHO | ICANON | ISIG)) == 0;
}

bool await_key_mode(PtySession& session) {
  long long deadline = clock_ms() + session.limit_ms;
  termios settings{};
  while (tcgetattr(session.master, &settings) != 0 || !in_key_mode(settings)) {
    if (session.closed || ms_until(deadline) == 0) return false;
    // Reading here keeps the program from stalling on a full terminal buffer and notices when its
    // side closes.
    read_pty(session, 5);
  }
  return true;
}

bool type_keys(PtySession& session, const std::string& keys) {
  long long deadline = clock_ms() + session.limit_ms;
  std::size_t sent = 0;
  while (sent < keys.size()) {
    pollfd writable{session.master, POLLOUT, 0};
    if (ms_until(deadline) == 0 || poll(&writable, 1, ms_until(deadline)) < 0) break;
    ssize_t written = write(session.master, keys.data() + sent, keys.size() - sent);
    // A write may take only some of the keys; the next pass goes on from the first one not sent.
    if (written > 0) sent += static_cast<std::size_t>(written);
    if (written < 0 && errno != EAGAIN && errno != EINTR) break;
  }
  return sent == keys.size();
}

Ending end_pty_session(PtySession& session) {
  Ending ending;
  if (session.pid <= 0) return ending;
  long long deadline = clock_ms() + session.limit_ms;
  // Output is drained before reaping, as a program blocked on writing could not exit.
  while (!session.closed && ms_until(deadline) > 0) {
    read_pty(session, std::min(ms_until(deadline), 20));
  }
  reap(session.pid, deadline, ending);
  // A second call now returns an empty ending instead of waiting on a pid that may have been
  // reused. The master stays open, so the settings can still be compared.
  session.pid = -1;
  ending.output = session.shown;
  return ending;
}

void expect_settings_given_back(const PtySession& session) {
  termios now{};
  ASSERT_EQ(tcgetattr(session.master, &now), 0);
  const tcflag_t key_flags = ECHO | ICANON | ISIG | IEXTEN;
  EXPECT_EQ(now.c_lflag & key_flags, session.initial.c_lflag & key_flags);
  EXPECT_EQ(now.c_lflag, session.initial.c_lflag);
  EXPECT_EQ(now.c_iflag, session.initial.c_iflag);
  EXPECT_EQ(now.c_oflag, session.initial.c_oflag);
  EXPECT_TRUE(std::equal(now.c_cc, now.c_cc + NCCS, session.initial.c_cc));
}

}  // namespace callsum
