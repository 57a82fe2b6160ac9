/*
 * Forwards each call to one of two inner platforms, the console one or the files one, and can make
 * a chosen call fail on the way. The FaultyHost travels as the state argument: each wrapper
 * recovers it from there and hands the inner platform that platform's own state. Wrappers for
 * calls that can fail first ask fails(), which does the counting, while opening, closing,
 * reserving and releasing also keep running balances that return to zero when a run gives
 * everything back.
 */
#include "faulty_platform.h"

#include <algorithm>

namespace callsum {

namespace {

FaultyHost& host(void* state) { return *static_cast<FaultyHost*>(state); }
const Platform& console_of(void* state) { return *host(state).console; }
const Platform& files_of(void* state) { return *host(state).files; }

// Counts a call of `kind`; true when it is the one that must fail.
bool fails(void* state, HostCall kind) {
  FaultyHost& faulty = host(state);
  // Counting before comparing makes fail_at count from 1. With fail_at 2, the first call of the
  // kind makes 1 and passes, the second makes 2 and fails, and the third passes again. A fail_at
  // of 0 never matches, as `made` is at least 1 here.
  int made = ++faulty.calls[static_cast<int>(kind)];
  bool chosen = kind == faulty.failing && made == faulty.fail_at;
  if (chosen) faulty.failed = true;
  return chosen;
}

// A null file passes through uncounted, so open_files rises only for files that the caller has to
// close.
PlatformFile* counted_open(void* state, PlatformFile* file) {
  if (file != nullptr) ++host(state).open_files;
  return file;
}

void write_console(void* state, const char* bytes, std::size_t count) {
  if (fails(state, HostCall::write_console)) return;
  console_of(state).write_console(console_of(state).state, bytes, count);
}

void write_error(void* state, const char* bytes, std::size_t count) {
  // Shares its count with write_console: with fail_at 2, one console write followed by one error
  // write drops the error.
  if (fails(state, HostCall::write_console)) return;
  console_of(state).write_error(console_of(state).state, bytes, count);
}

int read_input(void* state, int timeout_ms) {
  FaultyHost& faulty = host(state);
  // Tested before fails(), which is true for a single call only. Without this flag the next read
  // would reach the inner platform again and the input would come back to life. Reads after the
  // end are not counted.
  if (faulty.input_ended) return INPUT_END;
  if (fails(state, HostCall::read_input)) {
    faulty.input_ended = true;
    return INPUT_END;
  }
  return console_of(state).read_input(console_of(state).state, timeout_ms);
}

bool input_is_terminal(void* state) {
  return console_of(state).input_is_terminal(console_of(state).state);
}

int erase_key(void* state) { return console_of(state).erase_key(console_of(state).state); }
void begin_keys(void* state) { console_of(state).begin_keys(console_of(state).state); }
void end_keys(void* state) { console_of(state).end_keys(console_of(state).state); }

OpenedFile open_for_reading(void* state, const char* name) {
  // Fails before the inner platform is asked, so no file is left open behind the failure.
  if (fails(state, HostCall::open_for_reading)) return {nullptr, FaultyHost::OPEN_FAILURE};
  OpenedFile opened = files_of(state).open_for_reading(files_of(state).state, name);
  return {counted_open(state, opened.file), opened.reason};
}

PlatformFile* standard_input(void* state) {
  if (fails(state, HostCall::open_for_reading)) return nullptr;
  return counted_open(state, files_of(state).standard_input(files_of(state).state));
}

// Standard output, when it takes the report, stands for the report created.
PlatformFile* taken_for_writing(void* state, PlatformFile* file) {
  if (file != nullptr) host(state).created.push_back(file);
  return counted_open(state, file);
}

PlatformFile* standard_output(void* state) {
  if (fails(state, HostCall::create_report)) return nullptr;
  return taken_for_writing(state, files_of(state).standard_output(files_of(state).state));
}

ReadStatus read_file(void* state, PlatformFile* file, char* buffer, std::size_t capacity,
                     std::size_t* count) {
  // A made failure leaves both the buffer and *count untouched.
  if (fails(state, HostCall::read_file)) return ReadStatus::failed;
  return files_of(state).read_file(files_of(state).state, file, buffer, capacity, count);
}

FileExtent file_extent(void* state, PlatformFile* file) {
  return files_of(state).file_extent(files_of(state).state, file);
}

ReadStatus read_file_at(void* state, PlatformFile* file, std::uint64_t at, char* buffer,
                        std::size_t capacity, std::size_t* count) {
  if (fails(state, HostCall::read_file)) return ReadStatus::failed;
  return files_of(state).read_file_at(files_of(state).state, file, at, buffer, capacity, count);
}

int processor_count(void* state) { return files_of(state).processor_count(files_of(state).state); }

// One after the other, as the counts of the calls are no one's to share.
void run_tasks(void*, int count, void (*task)(void* context, int index), void* context) {
  for (int i = 0; i < count; ++i) task(context, i);
}

bool is_same_file(void* state, PlatformFile* file, const char* name) {
  return files_of(state).is_same_file(files_of(state).state, file, name);
}

bool same_open_files(void* state, PlatformFile* a, PlatformFile* b) {
  return files_of(state).same_open_files(files_of(state).state, a, b);
}

PlatformFile* create_report(void* state, const char* name) {
  if (fails(state, HostCall::create_report)) return nullptr;
  return taken_for_writing(state, files_of(state).create_report(files_of(state).state, name));
}

bool write_file(void* state, PlatformFile* file, const char* bytes, std::size_t count) {
  if (fails(state, HostCall::write_file)) return false;
  return files_of(state).write_file(files_of(state).state, file, bytes, count);
}

bool close_file(void* state, PlatformFile* file) {
  FaultyHost& faulty = host(state);
  // Looked up and erased before the inner close: a later file could get the same address, and a
  // stale entry would then pass it off as a created one.
  auto created = std::find(faulty.created.begin(), faulty.created.end(), file);
  bool written = created != faulty.created.end();
  if (written) faulty.created.erase(created);
  --faulty.open_files;
  // The inner close comes before the failure is decided, so the file is really closed and the
  // balance holds even when a loss is reported.
  bool closed = files_of(state).close_file(files_of(state).state, file);
  if (!fails(state, HostCall::close_file)) return closed;
  faulty.failed_close_of_written = written;
  return false;
}

bool finish_report(void* state, const char* name, bool complete) {
  // A made failure reaches the inner platform as an incomplete report instead of skipping the
  // call, so that platform still gets to deal with the unfinished file. The result is masked too,
  // since the inner call may succeed at that.
  bool failing = fails(state, HostCall::finish_report);
  bool finished = files_of(state).finish_report(files_of(state).state, name, complete && !failing);
  return finished && !failing;
}

void* reserve(void* state, std::size_t size) {
  if (fails(state, HostCall::reserve)) return nullptr;
  void* block = files_of(state).reserve(files_of(state).state, size);
  // Only blocks really handed out are counted, so a refused reserve needs no release.
  if (block != nullptr) ++host(state).reserved_blocks;
  return block;
}

void release(void* state, void* block) {
  // Lowers the count whatever the block is, so each call must match one successful reserve.
  --host(state).reserved_blocks;
  files_of(state).release(files_of(state).state, block);
}

}  // namespace

// The table keeps a pointer to this host, which must therefore outlive it and stay at the same
// address. A copy of the host has counts of its own, and a table made earlier still updates the
// first one.
Platform FaultyHost::platform() {
  return Platform{
      .state = this,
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
      .reserve = reserve,
      .release = release,
  };
}

const char* host_call_name(HostCall call) {
  // Indexed by the enum's value, so the order must follow HostCall: read_file is 3 and finds the
  // fourth name. A new kind also needs HOST_CALL_KINDS raised, which sizes the counters too.
  const char* const NAMES[HOST_CALL_KINDS] = {
      "write_console", "read_input", "open_for_reading", "read_file", "create_report",
      "write_file",    "close_file", "finish_report",    "reserve",
  };
  return NAMES[static_cast<int>(call)];
}

}  // namespace callsum
