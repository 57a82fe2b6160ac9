// The host layer on POSIX systems: standard input as a raw terminal or a
// byte stream, files through descriptors, memory from the C library.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace callsum {

struct PlatformFile {
  int descriptor;
};

namespace {

// The signals that must not leave a terminal in raw key mode.
const int GUARDED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int GUARDED_COUNT = sizeof GUARDED_SIGNALS / sizeof GUARDED_SIGNALS[0];

// Terminal state, file-wide because the signal handler needs it.
struct termios saved_terminal;
volatile sig_atomic_t keys_active = 0;
struct sigaction saved_actions[GUARDED_COUNT];

bool input_ended = false;

// What the process was started with: standard descriptors that were
// closed (and are now the null device), and SIGPIPE ignored.
bool started_closed[3] = {};
bool pipe_ignored_from_start = false;

void restore_terminal_and_end(int signal_number) {
  if (keys_active) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  keys_active = 0;
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);  // delivered with its default effect on return
}

// False when a byte could not be written.
bool write_all(int descriptor, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t written = write(descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

void write_console(void*, const char* bytes, std::size_t count) {
  write_all(STDOUT_FILENO, bytes, count);
}

void write_error(void*, const char* bytes, std::size_t count) {
  write_all(STDERR_FILENO, bytes, count);
}

// One byte a read: a pipe keeps what the run does not take.
int read_input(void*, int timeout_ms) {
  for (;;) {
    if (input_ended) return INPUT_END;
    struct pollfd wanted {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&wanted, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return INPUT_TIMEOUT;
    unsigned char byte = 0;
    ssize_t count = ready < 0 ? -1 : read(STDIN_FILENO, &byte, 1);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count == 1) return byte;
    input_ended = true;
  }
}

bool input_is_terminal(void*) { return isatty(STDIN_FILENO) == 1; }

int erase_key(void*) {
  struct termios settings {};
  if (tcgetattr(STDIN_FILENO, &settings) != 0) return 127;
  cc_t erase = settings.c_cc[VERASE];
  return erase == _POSIX_VDISABLE ? 127 : erase;
}

void begin_keys(void*) {
  if (keys_active || tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
  struct termios raw = saved_terminal;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  struct sigaction guard {};
  guard.sa_handler = restore_terminal_and_end;
  sigemptyset(&guard.sa_mask);
  // A signal the program was started with ignored (as by nohup) stays
  // ignored: it cannot end the run, so it needs no guard.
  for (int i = 0; i < GUARDED_COUNT; ++i) {
    sigaction(GUARDED_SIGNALS[i], nullptr, &saved_actions[i]);
    if (saved_actions[i].sa_handler != SIG_IGN) sigaction(GUARDED_SIGNALS[i], &guard, nullptr);
  }
  keys_active = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void end_keys(void*) {
  if (!keys_active) return;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_terminal);
  keys_active = 0;
  for (int i = 0; i < GUARDED_COUNT; ++i) sigaction(GUARDED_SIGNALS[i], &saved_actions[i], nullptr);
}

PlatformFile* wrap(int descriptor) {
  if (descriptor < 0) return nullptr;
  PlatformFile* file = static_cast<PlatformFile*>(std::malloc(sizeof(PlatformFile)));
  if (file == nullptr) {
    close(descriptor);
    return nullptr;
  }
  file->descriptor = descriptor;
  return file;
}

OpenedFile not_opened(int error) { return {nullptr, std::strerror(error)}; }

// A directory opens for reading here, but holds no bytes to read.
OpenedFile open_for_reading(void*, const char* name) {
  int descriptor = open(name, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return not_opened(errno);
  struct stat status {};
  int error = fstat(descriptor, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
  if (error != 0) {
    close(descriptor);
    return not_opened(error);
  }
  PlatformFile* file = wrap(descriptor);
  return file != nullptr ? OpenedFile{file, nullptr} : not_opened(ENOMEM);
}

// A stream the process was started without is no file: its stand-in, the
// null device, would pass for an empty log or swallow the report.
PlatformFile* standard_stream(int descriptor) {
  return started_closed[descriptor] ? nullptr : wrap(dup(descriptor));
}

PlatformFile* standard_input(void*) { return standard_stream(STDIN_FILENO); }

PlatformFile* standard_output(void*) { return standard_stream(STDOUT_FILENO); }

std::uint64_t file_size(void*, PlatformFile* file) {
  off_t start = lseek(file->descriptor, 0, SEEK_CUR);
  off_t end = lseek(file->descriptor, 0, SEEK_END);
  if (start >= 0) lseek(file->descriptor, start, SEEK_SET);
  return start >= 0 && end > start ? static_cast<std::uint64_t>(end - start) : 0;
}

ReadStatus read_file(void*, PlatformFile* file, char* buffer, std::size_t capacity,
                     std::size_t* count) {
  for (;;) {
    ssize_t got = read(file->descriptor, buffer, capacity);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ReadStatus::failed;
    if (got == 0) return ReadStatus::end;
    *count = static_cast<std::size_t>(got);
    return ReadStatus::ok;
  }
}

bool is_same_file(void*, PlatformFile* file, const char* name) {
  struct stat open_file {};
  struct stat named {};
  return fstat(file->descriptor, &open_file) == 0 && stat(name, &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

bool same_open_files(void*, PlatformFile* a, PlatformFile* b) {
  struct stat first {};
  struct stat second {};
  return fstat(a->descriptor, &first) == 0 && fstat(b->descriptor, &second) == 0 &&
         S_ISREG(first.st_mode) && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

PlatformFile* create_for_writing(void*, const char* name) {
  return wrap(open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

// SIGPIPE is ignored for the console's sake; a report whose reader has
// gone away ends the run by it all the same, as it ends any other writer,
// unless the process was started with it ignored.
bool write_file(void*, PlatformFile* file, const char* bytes, std::size_t count) {
  if (write_all(file->descriptor, bytes, count)) return true;
  if (errno == EPIPE && !pipe_ignored_from_start) {
    signal(SIGPIPE, SIG_DFL);
    raise(SIGPIPE);
  }
  return false;
}

bool close_file(void*, PlatformFile* file) {
  bool closed = close(file->descriptor) == 0;
  std::free(file);
  return closed;
}

// Removes the regular file that the name leads to, through any symbolic
// links (the link itself stays): that file holds what was written. A
// device or a directory is never removed.
void remove_file(void*, const char* name) {
  char* target = realpath(name, nullptr);
  if (target == nullptr) return;
  struct stat status {};
  if (lstat(target, &status) == 0 && S_ISREG(status.st_mode)) unlink(target);
  std::free(target);
}

void* reserve(void*, std::size_t size) { return std::malloc(size); }

void release(void*, void* block) { std::free(block); }

// A standard descriptor closed at the start would be taken by the first
// file the program opens: keys would be read from the log, or console
// lines written into the report. Each closed one is opened on /dev/null
// instead (the lowest free descriptor is the one opened).
void open_closed_standard_descriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
      started_closed[descriptor] = true;
      open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
  }
}

const Platform POSIX_PLATFORM = {
    .state = nullptr,
    .write_console = write_console,
    .write_error = write_error,
    .read_input = read_input,
    .input_is_terminal = input_is_terminal,
    .erase_key = erase_key,
    .begin_keys = begin_keys,
    .end_keys = end_keys,
    .open_for_reading = open_for_reading,
    .standard_input = standard_input,
    .standard_output = standard_output,
    .file_size = file_size,
    .read_file = read_file,
    .is_same_file = is_same_file,
    .same_open_files = same_open_files,
    .create_for_writing = create_for_writing,
    .write_file = write_file,
    .close_file = close_file,
    .remove_file = remove_file,
    .reserve = reserve,
    .release = release,
};

}  // namespace

const Platform& start_host() {
  pipe_ignored_from_start = signal(SIGPIPE, SIG_IGN) == SIG_IGN;
  open_closed_standard_descriptors();
  return POSIX_PLATFORM;
}

}  // namespace callsum
