// The host layer on POSIX systems: standard input as a raw terminal or a
// byte stream, files through descriptors, memory from the C library.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/cpu_quota.h"
#include "platform/platform.h"
#include "platform/task_turns.h"

// The C library's own settings of its heap, where it is the GNU one.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace callsum {

struct PlatformFile {
  int descriptor;
};

namespace {

// The signals that end the process from outside, or for a write past the
// file size limit: before the process ends by one, the terminal gets its
// settings back, a report not yet in place is removed and one written
// in place is emptied.
const int GUARDED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};
constexpr int GUARDED_COUNT = sizeof GUARDED_SIGNALS / sizeof GUARDED_SIGNALS[0];

// What the signal handler undoes, file-wide because it needs it: the
// terminal's own settings while keys are read raw, the new report file,
// its path prepared beforehand, while it is written, and a descriptor of
// a regular file written in place (else -1).
struct termios saved_terminal;
volatile sig_atomic_t keys_active = 0;
char replacement_path[PATH_MAX];
volatile sig_atomic_t replacement_pending = 0;
volatile sig_atomic_t in_place_descriptor = -1;

// The handling the guarded signals had before the first of the calls that
// guard them, and how many of those are still in force.
struct sigaction saved_actions[GUARDED_COUNT];
int guards_in_force = 0;

// The file that the new report replaces when it is put in place, links
// followed.
char replacement_target[PATH_MAX];

bool input_ended = false;

// What the process was started with: standard descriptors that were
// closed (and are now the null device), and SIGPIPE ignored.
bool started_closed[3] = {};
bool pipe_ignored_from_start = false;

// Only async-signal-safe calls: the process ends by the signal's own
// default action once the handler returns.
void undo_and_end(int signal_number) {
  if (keys_active) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  keys_active = 0;
  if (replacement_pending) unlink(replacement_path);
  replacement_pending = 0;
  if (in_place_descriptor >= 0) ftruncate(in_place_descriptor, 0);
  in_place_descriptor = -1;
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);  // delivered with its default effect on return
}

sigset_t guarded_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : GUARDED_SIGNALS) sigaddset(&set, signal_number);
  return set;
}

// Guards the signals until the matching unguard_signals. A signal the
// program was started with ignored (as by nohup) stays ignored: it cannot
// end the run, so it needs no guard.
void guard_signals() {
  if (guards_in_force++ > 0) return;
  struct sigaction guard {};
  guard.sa_handler = undo_and_end;
  guard.sa_mask = guarded_set();
  for (int i = 0; i < GUARDED_COUNT; ++i) {
    sigaction(GUARDED_SIGNALS[i], nullptr, &saved_actions[i]);
    if (saved_actions[i].sa_handler != SIG_IGN) sigaction(GUARDED_SIGNALS[i], &guard, nullptr);
  }
}

void unguard_signals() {
  if (--guards_in_force > 0) return;
  for (int i = 0; i < GUARDED_COUNT; ++i) sigaction(GUARDED_SIGNALS[i], &saved_actions[i], nullptr);
}

// Holds the guarded signals back while what the handler undoes changes,
// so that one arriving meanwhile finds it whole. Gives the signal mask
// that release_signals puts back.
sigset_t hold_signals() {
  sigset_t set = guarded_set();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &set, &before);
  return before;
}

void release_signals(const sigset_t& before) { sigprocmask(SIG_SETMASK, &before, nullptr); }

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
    struct pollfd wanted {
      STDIN_FILENO, POLLIN, 0
    };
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
  guard_signals();
  keys_active = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void end_keys(void*) {
  if (!keys_active) return;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_terminal);
  keys_active = 0;
  unguard_signals();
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

// Makes the read `read` gives again while a signal breaks it off, and
// tells what it gave.
template <typename Read>
ReadStatus status_of_read(Read read, std::size_t* count) {
  for (;;) {
    ssize_t got = read();
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ReadStatus::failed;
    if (got == 0) return ReadStatus::end;
    *count = static_cast<std::size_t>(got);
    return ReadStatus::ok;
  }
}

ReadStatus read_file(void*, PlatformFile* file, char* buffer, std::size_t capacity,
                     std::size_t* count) {
  return status_of_read([&] { return read(file->descriptor, buffer, capacity); }, count);
}

FileExtent file_extent(void*, PlatformFile* file) {
  struct stat status {};
  if (fstat(file->descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return {0, 0};
  off_t position = lseek(file->descriptor, 0, SEEK_CUR);
  if (position < 0 || position > status.st_size) return {0, 0};
  return {static_cast<std::uint64_t>(position), static_cast<std::uint64_t>(status.st_size)};
}

ReadStatus read_file_at(void*, PlatformFile* file, std::uint64_t at, char* buffer,
                        std::size_t capacity, std::size_t* count) {
  if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return ReadStatus::end;
  return status_of_read(
      [&] { return pread(file->descriptor, buffer, capacity, static_cast<off_t>(at)); }, count);
}

// The fewer of two counts of processors, where 0 stands for no bound.
int tighter(int a, int b) { return a == 0 || (b != 0 && b < a) ? b : a; }

// The processors online; 0 when the host does not say.
int online_processors() {
  long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 && count < INT_MAX ? static_cast<int>(count) : 0;
}

#if defined(__linux__)

// The processors in the process's affinity mask, read into a set grown
// until every processor of the host fits in it; 0 when the mask cannot be
// read (or the set cannot be had).
int affinity_processors() {
  for (int size = 1024; size <= (1 << 20); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (set == nullptr) return 0;
    const std::size_t bytes = CPU_ALLOC_SIZE(size);
    const bool read = sched_getaffinity(0, bytes, set) == 0;
    const int error = errno;
    const int count = read ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (read || error != EINVAL) return count;
  }
  return 0;
}

// The whole text of a small file of the kernel's, read into `buffer`;
// empty when the file cannot be opened or read, or does not fit.
std::string_view small_file_text(const char* name, char* buffer, std::size_t capacity) {
  const int descriptor = open(name, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return {};
  std::size_t size = 0;
  ReadStatus status = ReadStatus::ok;
  while (status == ReadStatus::ok && size < capacity) {
    std::size_t got = 0;
    status = status_of_read([&] { return read(descriptor, buffer + size, capacity - size); }, &got);
    if (status == ReadStatus::ok) size += got;
  }
  close(descriptor);
  return status == ReadStatus::end ? std::string_view(buffer, size) : std::string_view{};
}

// The text of the file `name` of the cgroup at `path` in the hierarchy
// mounted at `mount`; empty as small_file_text gives it.
std::string_view cgroup_file(const char* mount, std::string_view path, const char* name,
                             char* buffer, std::size_t capacity) {
  char file[PATH_MAX];
  const int length = std::snprintf(file, sizeof file, "%s%.*s/%s", mount,
                                   static_cast<int>(path.size()), path.data(), name);
  if (length < 0 || length >= static_cast<int>(sizeof file)) return {};
  return small_file_text(file, buffer, capacity);
}

// A cgroup's quota in the unified hierarchy (v2).
int cpu_max_quota(std::string_view path) {
  char text[64];
  return cpu_max_processors(cgroup_file("/sys/fs/cgroup", path, "cpu.max", text, sizeof text));
}

// A cgroup's quota in the hierarchy of the v1 cpu controller.
int cfs_quota(std::string_view path) {
  const char* mount = "/sys/fs/cgroup/cpu";
  char quota[32];
  char period[32];
  return quota_processors(cgroup_file(mount, path, "cpu.cfs_quota_us", quota, sizeof quota),
                          cgroup_file(mount, path, "cpu.cfs_period_us", period, sizeof period));
}

// The tightest of the quotas of the cgroup at `path` and of every one
// above it, which bound it too; 0 for none. A folder of the path that the
// process cannot see (a container shows its own cgroup as the root) has
// no quota, and its root still has the container's.
int tightest_quota(std::string_view path, int (*quota_of)(std::string_view path)) {
  int tightest = 0;
  for (; !path.empty(); path = parent_cgroup(path)) tightest = tighter(tightest, quota_of(path));
  return tightest;
}

// The processors that the CPU quota of the process's cgroup allows,
// rounded up: its unified hierarchy's, else its v1 cpu controller's; 0
// where none is set or none can be read.
int cgroup_quota_processors() {
  char lines[8192];
  const std::string_view self = small_file_text("/proc/self/cgroup", lines, sizeof lines);
  const int unified = tightest_quota(cgroup_path(self, ""), cpu_max_quota);
  return unified != 0 ? unified : tightest_quota(cgroup_path(self, "cpu"), cfs_quota);
}

int processor_count(void*) {
  const int affinity = affinity_processors();
  const int allowed = affinity != 0 ? affinity : online_processors();
  return std::max(1, tighter(allowed, cgroup_quota_processors()));
}

#else

int processor_count(void*) { return std::max(1, online_processors()); }

#endif

void* take_turns_on_thread(void* turns) {
  take_turns(*static_cast<TaskTurns*>(turns));
  return nullptr;
}

// A thread's stack: TASK_STACK, where the library's default (8 MiB here)
// would take the address space of a whole log read in one pass; more
// under the sanitizers, whose reports are made on the stack of the thread
// they stop. The guard page below it stays, of the default size.
#if defined(CALLSUM_SANITIZED)
constexpr std::size_t THREAD_STACK = 8 * TASK_STACK;
#else
constexpr std::size_t THREAD_STACK = TASK_STACK;
#endif

void run_tasks(void*, int count, int workers, void (*task)(void* context, int index),
               void* context) {
  TaskTurns turns{task, context, count};
  const int threads = threads_to_start(workers, count);
  pthread_t started[MOST_THREADS];
  int started_count = 0;
  pthread_attr_t sized;
  // Without the attributes, or the size, the threads get the default.
  const bool attributes = pthread_attr_init(&sized) == 0;
  if (attributes) pthread_attr_setstacksize(&sized, THREAD_STACK);
  for (int i = 0; i < threads; ++i) {
    if (pthread_create(&started[started_count], attributes ? &sized : nullptr, take_turns_on_thread,
                       &turns) == 0) {
      ++started_count;
    }
  }
  if (attributes) pthread_attr_destroy(&sized);
  take_turns(turns);
  for (int i = 0; i < started_count; ++i) pthread_join(started[i], nullptr);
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
         S_ISREG(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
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

// The most symbolic links a name is followed through, as the host's own limit.
constexpr int MOST_LINKS = 40;

// Puts into `path` (PATH_MAX bytes) what `name` leads to through its
// symbolic links: a file that is no link, or none yet. False when the
// links go round, a path grows too long, or a folder on the way cannot be
// looked at.
bool follow_links(const char* name, char* path) {
  if (std::strlen(name) >= PATH_MAX) return false;
  std::strcpy(path, name);
  for (int hop = 0; hop < MOST_LINKS; ++hop) {
    char target[PATH_MAX];
    ssize_t length = readlink(path, target, sizeof target - 1);
    if (length < 0) return errno == EINVAL || errno == ENOENT;  // no link, or no file yet
    target[length] = '\0';
    // A relative target is relative to the folder of the link.
    const char* slash = std::strrchr(path, '/');
    std::size_t folder =
        target[0] == '/' || slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
    if (folder + static_cast<std::size_t>(length) >= PATH_MAX) return false;
    std::memcpy(path + folder, target, static_cast<std::size_t>(length) + 1);
  }
  return false;
}

// The name of the new file beside `target`: .NAME.callsum-XXXXXX in its
// folder, NAME cut so that the whole stays a name the host takes.
bool name_replacement(const char* target, char* path) {
  constexpr std::size_t LONGEST_KEPT = 200;
  const char* slash = std::strrchr(target, '/');
  std::size_t folder = slash == nullptr ? 0 : static_cast<std::size_t>(slash - target) + 1;
  std::size_t kept = std::strlen(target + folder);
  if (kept > LONGEST_KEPT) kept = LONGEST_KEPT;
  const char SUFFIX[] = ".callsum-XXXXXX";
  if (folder + 1 + kept + sizeof SUFFIX > PATH_MAX) return false;
  std::memcpy(path, target, folder);
  path[folder] = '.';
  std::memcpy(path + folder + 1, target + folder, kept);
  std::memcpy(path + folder + 1 + kept, SUFFIX, sizeof SUFFIX);
  return true;
}

mode_t creation_mask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Renames the new file into place when `complete`, else (or when that
// fails) removes it; the signals are no longer guarded for it.
FinishedReport finish_replacement(bool complete) {
  sigset_t before = hold_signals();
  int refusal = complete && std::rename(replacement_path, replacement_target) != 0 ? errno : 0;
  bool placed = complete && refusal == 0;
  if (!placed) unlink(replacement_path);
  replacement_pending = 0;
  unguard_signals();
  release_signals(before);
  if (placed) return {ReportEnd::written, nullptr};
  if (complete) return {ReportEnd::not_replaced, std::strerror(refusal)};
  return {ReportEnd::discarded, nullptr};
}

// Creates the new file that is to replace `target` and guards the signals
// until it is put in place or removed. -1, with errno telling why, when
// it cannot be created.
int open_replacement(const char* target) {
  char path[PATH_MAX];
  if (!name_replacement(target, path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  sigset_t before = hold_signals();
  guard_signals();
  int descriptor = mkostemp(path, O_CLOEXEC);
  int failure = errno;
  if (descriptor >= 0) {
    std::memcpy(replacement_path, path, sizeof path);
    std::strcpy(replacement_target, target);
    replacement_pending = 1;
  } else {
    unguard_signals();
  }
  release_signals(before);
  errno = failure;
  return descriptor;
}

// Gives the new file the owner and the group of the file it replaces where
// the host lets the runner give them: a group the runner belongs to when
// the owner cannot be given; else the new file stays the runner's.
void give_owner(int descriptor, const struct stat& replaced) {
  if (fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0) {
    static_cast<void>(fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid) == 0);
  }
}

// The new file as a report open for writing, with the permission bits,
// owner and group of `replaced`, or when null the bits a new file gets;
// null, and the new file removed, when that fails.
PlatformFile* wrap_replacement(int descriptor, const struct stat* replaced) {
  if (replaced != nullptr) give_owner(descriptor, *replaced);
  mode_t mode = replaced != nullptr ? replaced->st_mode & 0777 : 0666 & ~creation_mask();
  if (fchmod(descriptor, mode) != 0) {
    close(descriptor);
    finish_replacement(false);
    return nullptr;
  }
  PlatformFile* file = wrap(descriptor);
  if (file == nullptr) finish_replacement(false);
  return file;
}

// Lets the file written in place go: the signals no longer empty it.
void let_go_in_place() {
  sigset_t before = hold_signals();
  close(in_place_descriptor);
  in_place_descriptor = -1;
  unguard_signals();
  release_signals(before);
}

// The regular file open as `descriptor`, emptied, as the report written
// in place. A second descriptor of it stays for the signal handler and
// finish_report, which empty it when the report is broken off. Null, the
// file as it was, when it cannot be emptied.
PlatformFile* write_in_place(int descriptor) {
  PlatformFile* file = wrap(descriptor);
  if (file == nullptr) return nullptr;
  sigset_t before = hold_signals();
  int kept = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (kept >= 0) {
    guard_signals();
    in_place_descriptor = kept;
  }
  release_signals(before);
  if (kept >= 0 && ftruncate(descriptor, 0) == 0) return file;
  close_file(nullptr, file);
  if (kept >= 0) let_go_in_place();
  return nullptr;
}

// Empties the file written in place unless `complete`, and lets it go.
FinishedReport finish_in_place(bool complete) {
  bool emptied = !complete && ftruncate(in_place_descriptor, 0) == 0;
  let_go_in_place();
  if (complete) return {ReportEnd::written, nullptr};
  return {emptied ? ReportEnd::emptied : ReportEnd::left_partial, nullptr};
}

// The name is opened for writing as `>` would open it, without emptying
// it, so that the host judges the links, permissions and mounts on the
// way; a link to no file yet passes when the host follows it that far.
// A device or a FIFO is then written in place. A regular file, or none
// yet, is replaced by a new file in the folder of the file it replaces,
// links followed so that a link stays a link; a regular file whose folder
// takes no new file is written in place.
PlatformFile* create_report(void*, const char* name) {
  int opened = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (opened < 0 && errno != ENOENT) return nullptr;
  struct stat status {};
  bool exists = opened >= 0;
  if (exists && fstat(opened, &status) != 0) {
    close(opened);
    return nullptr;
  }
  if (exists && !S_ISREG(status.st_mode)) return wrap(opened);
  char target[PATH_MAX];
  if (!follow_links(name, target)) {
    if (exists) close(opened);
    return nullptr;
  }
  int descriptor = open_replacement(target);
  bool folder_closed = descriptor < 0 && (errno == EACCES || errno == EPERM);
  if (exists && folder_closed) return write_in_place(opened);
  if (exists) close(opened);
  return descriptor >= 0 ? wrap_replacement(descriptor, exists ? &status : nullptr) : nullptr;
}

FinishedReport finish_report(void*, const char*, bool complete) {
  if (replacement_pending) return finish_replacement(complete);
  if (in_place_descriptor >= 0) return finish_in_place(complete);
  return {complete ? ReportEnd::written : ReportEnd::discarded, nullptr};
}

void* reserve(void*, std::size_t size) { return std::malloc(size); }

// A block the GNU C library maps on its own is moved to its new size by
// the kernel (mremap): its pages are kept, not copied or touched again.
void* resize(void*, void* block, std::size_t size) { return std::realloc(block, size); }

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
    .read_file = read_file,
    .file_extent = file_extent,
    .read_file_at = read_file_at,
    .is_same_file = is_same_file,
    .same_open_files = same_open_files,
    .write_file = write_file,
    .close_file = close_file,
    .create_report = create_report,
    .finish_report = finish_report,
    .processor_count = processor_count,
    .run_tasks = run_tasks,
    .smallest_part = SMALLEST_PART,
    .reserve = reserve,
    .resize = resize,
    .release = release,
};

// The C library maps a large block on its own and unmaps it when it is
// released, in an arena for each thread that reserves: unmapping memory
// that other processors have used makes the host stop them all for it,
// which cost a log read in parts about a millisecond at the end of the
// run alone (bench/README.md). One arena that keeps what is released
// costs nothing of the kind, and the process gives it all back when it
// ends. Blocks of 4 MiB or more are still mapped on their own: a table
// growing past that is moved to its new size by the kernel (resize) and
// leaves no outgrown block behind. Kept in the heap, the outgrown blocks
// of the parts' tables, each under 32 MiB, took a fifth more memory than
// one pass on a log of five million names. A table's first blocks and
// their first growth stay under 4 MiB.
void keep_released_memory() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  // The heap grows by this much address space at a time, its pages given
  // only as first written: each growth stops the threads that are
  // writing to it.
  mallopt(M_TOP_PAD, 16 << 20);
#endif
}

}  // namespace

const Platform& start_host() {
  keep_released_memory();
  pipe_ignored_from_start = signal(SIGPIPE, SIG_IGN) == SIG_IGN;
  open_closed_standard_descriptors();
  return POSIX_PLATFORM;
}

}  // namespace callsum
