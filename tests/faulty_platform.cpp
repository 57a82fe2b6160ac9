/*
 * Puts a counting layer between a caller and the fake platform and makes one chosen call fail.
 * FaultyHost::wrap keeps the fake's record and hands out a copy whose functions lead here; the
 * wrappers ask fails() whether this is the call to fail, and otherwise pass it on through the kept
 * record. Both records carry the same state, so wrap must have set the fake's `faulty` pointer
 * before a wrapper runs. On the way the wrappers keep the balance of open files and reserved
 * blocks.
 */
#include "faulty_platform.h"

#include <algorithm>

namespace callsum {

namespace {

// The faulty host and the fake it wraps share the record's state: the
// fake, which leads to the faulty host. Every call passed on gets the same
// state back.
FaultyHost& host(void* state) { return *static_cast<FakeHost*>(state)->faulty; }
const Platform& wrapped(void* state) { return host(state).wrapped; }

// Counts a call of `kind`; true when it is the one that must fail.
bool fails(void* state, HostCall kind) {
  FaultyHost& faulty = host(state);
  // Counts start at 1: with `failing` read_file and `fail_at` 3, two reads pass, the third fails
  // and the fourth passes again. With `fail_at` 0 nothing matches, but the calls are still
  // counted.
  int made = ++faulty.calls[static_cast<int>(kind)];
  bool chosen = kind == faulty.failing && made == faulty.fail_at;
  if (chosen) faulty.failed = true;
  return chosen;
}

PlatformFile* counted_open(void* state, PlatformFile* file) {
  if (file != nullptr) ++host(state).open_files;
  return file;
}

void write_console(void* state, const char* bytes, std::size_t count) {
  if (fails(state, HostCall::write_console)) return;
  wrapped(state).write_console(state, bytes, count);
}

void write_error(void* state, const char* bytes, std::size_t count) {
  // Shares the count of write_console, so the Nth write is found over both streams in the order
  // they are written.
  if (fails(state, HostCall::write_console)) return;
  wrapped(state).write_error(state, bytes, count);
}

int read_input(void* state, int timeout_ms) {
  FaultyHost& faulty = host(state);
  // Comes before fails(), which picks out a single call: without this flag the read after the
  // failed one would get input from the fake again. Reads after the end are not counted.
  if (faulty.input_ended) return INPUT_END;
  if (fails(state, HostCall::read_input)) {
    faulty.input_ended = true;
    return INPUT_END;
  }
  return wrapped(state).read_input(state, timeout_ms);
}

OpenedFile open_for_reading(void* state, const char* name) {
  if (fails(state, HostCall::open_for_reading)) return {nullptr, FaultyHost::OPEN_FAILURE};
  OpenedFile opened = wrapped(state).open_for_reading(state, name);
  return {counted_open(state, opened.file), opened.reason};
}

PlatformFile* standard_input(void* state) {
  if (fails(state, HostCall::open_for_reading)) return nullptr;
  return counted_open(state, wrapped(state).standard_input(state));
}

// Standard output, when it takes the report, stands for the report created.
PlatformFile* taken_for_writing(void* state, PlatformFile* file) {
  // Remembered so that close_file can tell a file being written from one being read.
  if (file != nullptr) host(state).created.push_back(file);
  return counted_open(state, file);
}

PlatformFile* standard_output(void* state) {
  if (fails(state, HostCall::create_report)) return nullptr;
  return taken_for_writing(state, wrapped(state).standard_output(state));
}

ReadStatus read_file(void* state, PlatformFile* file, char* buffer, std::size_t capacity,
                     std::size_t* count) {
  if (fails(state, HostCall::read_file)) return ReadStatus::failed;
  return wrapped(state).read_file(state, file, buffer, capacity, count);
}

ReadStatus read_file_at(void* state, PlatformFile* file, std::uint64_t at, char* buffer,
                        std::size_t capacity, std::size_t* count) {
  if (fails(state, HostCall::read_file)) return ReadStatus::failed;
  return wrapped(state).read_file_at(state, file, at, buffer, capacity, count);
}

// One after the other, as the counts of the calls are no one's to share.
void run_tasks(void*, int count, int, void (*task)(void* context, int index), void* context) {
  // Index order on the calling thread also keeps the tasks' calls in one order, so `fail_at` can
  // name the same call in a repeated run.
  for (int i = 0; i < count; ++i) task(context, i);
}

PlatformFile* create_report(void* state, const char* name) {
  if (fails(state, HostCall::create_report)) return nullptr;
  return taken_for_writing(state, wrapped(state).create_report(state, name));
}

bool write_file(void* state, PlatformFile* file, const char* bytes, std::size_t count) {
  if (fails(state, HostCall::write_file)) return false;
  return wrapped(state).write_file(state, file, bytes, count);
}

bool close_file(void* state, PlatformFile* file) {
  FaultyHost& faulty = host(state);
  auto created = std::find(faulty.created.begin(), faulty.created.end(), file);
  bool written = created != faulty.created.end();
  // Forgotten once closed, as a later file at the same address would otherwise pass for a created
  // one.
  if (written) faulty.created.erase(created);
  --faulty.open_files;
  // The wrapped file is closed even when this call is to fail; only the answer changes, so the
  // fake is not left with an open file.
  bool closed = wrapped(state).close_file(state, file);
  if (!fails(state, HostCall::close_file)) return closed;
  faulty.failed_close_of_written = written;
  return false;
}

// A complete report that fails is not put in place, for REPLACE_FAILURE.
FinishedReport finish_report(void* state, const char* name, bool complete) {
  bool failing = fails(state, HostCall::finish_report);
  // A chosen failure reaches the fake as an incomplete report, so it has to be decided before this
  // call. If the report was incomplete anyway, the fake's own answer is returned.
  FinishedReport finished = wrapped(state).finish_report(state, name, complete && !failing);
  if (failing && complete) return {ReportEnd::not_replaced, FaultyHost::REPLACE_FAILURE};
  return finished;
}

void* reserve(void* state, std::size_t size) {
  if (fails(state, HostCall::reserve)) return nullptr;
  void* block = wrapped(state).reserve(state, size);
  if (block != nullptr) ++host(state).reserved_blocks;
  return block;
}

void* resize(void* state, void* block, std::size_t size) {
  // Counted together with reserve; `reserved_blocks` stays as it is, since the resized block takes
  // the place of the old one.
  if (fails(state, HostCall::reserve)) return nullptr;
  return wrapped(state).resize(state, block, size);
}

void release(void* state, void* block) {
  --host(state).reserved_blocks;
  wrapped(state).release(state, block);
}

}  // namespace

Platform FaultyHost::wrap(const Platform& fake_record) {
  // Must be the fake's own record: given one that wrap returned, the wrappers would pass calls on
  // to themselves without end.
  wrapped = fake_record;
  // The fake keeps this address, so the host must stay in place while the returned record is in
  // use.
  static_cast<FakeHost*>(fake_record.state)->faulty = this;
  Platform faulty = fake_record;
  faulty.write_console = write_console;
  faulty.write_error = write_error;
  faulty.read_input = read_input;
  faulty.open_for_reading = open_for_reading;
  faulty.standard_input = standard_input;
  faulty.standard_output = standard_output;
  faulty.read_file = read_file;
  faulty.read_file_at = read_file_at;
  faulty.run_tasks = run_tasks;
  faulty.create_report = create_report;
  faulty.write_file = write_file;
  faulty.close_file = close_file;
  faulty.finish_report = finish_report;
  faulty.reserve = reserve;
  faulty.resize = resize;
  faulty.release = release;
  return faulty;
}

const char* host_call_name(HostCall call) {
  // Indexed by the value of HostCall, so the names follow the order of its enumerators; a kind
  // added without a name here would give null.
  const char* const NAMES[HOST_CALL_KINDS] = {
      "write_console", "read_input", "open_for_reading", "read_file", "create_report",
      "write_file",    "close_file", "finish_report",    "reserve",
  };
  return NAMES[static_cast<int>(call)];
}

}  // namespace callsum
