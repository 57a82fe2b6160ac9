/*
 * Carries out a platform's calls on the members of one FakeHost, so that a run takes scripted
 * keys, works on files held as strings in a map and leaves counts to check. platform() hands out
 * plain functions with the FakeHost's address as their state, so that object must stay in place
 * while the record is used. An open file is a small heap object with a name and a read position,
 * which close_file frees. create_report begins a report, write_file fills it and finish_report
 * settles it, the members replacement, replaced and in_place carrying its state between them.
 */
#include "fake_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "test_texts.h"

namespace callsum {

namespace {

// Holds the resolved name, not the bytes: each access looks the name up in the files map, so two
// handles on one name share content but keep their own positions.
struct FakeFile {
  std::string name;
  std::size_t position;
  bool writing;
};

FakeHost& host(void* state) { return *static_cast<FakeHost*>(state); }
// The cast only undoes the one in handle, so nothing but a pointer made there may come in.
FakeFile& file_of(PlatformFile* file) { return *reinterpret_cast<FakeFile*>(file); }
PlatformFile* handle(FakeFile* file) { return reinterpret_cast<PlatformFile*>(file); }

// Follows a single alias: with a -> b and b -> c, a gives b. A name without an alias comes back
// unchanged, whether or not a file has it.
std::string real_name(FakeHost& fake, const std::string& name) {
  auto alias = fake.aliases.find(name);
  return alias == fake.aliases.end() ? name : alias->second;
}

void write_console(void* state, const char* bytes, std::size_t count) {
  host(state).console.append(bytes, count);
}

void write_error(void* state, const char* bytes, std::size_t count) {
  host(state).errors.append(bytes, count);
}

int read_input(void* state, int timeout_ms) {
  FakeHost& fake = host(state);
  ++fake.input_reads;
  if (fake.input_position == fake.input.size()) {
    ++fake.input_ends;
    return INPUT_END;
  }
  int next = fake.input[fake.input_position];
  if (next == SCRIPT_PAUSE) {
    // A negative timeout waits without limit, so the pause is passed over and the next entry read,
    // counting a second input read. With the script {SCRIPT_PAUSE, 65}, a timeout of -1 returns 65
    // at once; a timeout of 50 returns INPUT_TIMEOUT, and the read after it 65.
    if (timeout_ms < 0) {
      ++fake.input_position;
      return read_input(state, timeout_ms);
    }
    ++fake.input_position;
    return INPUT_TIMEOUT;
  }
  ++fake.input_position;
  return next;
}

bool input_is_terminal(void* state) { return host(state).terminal; }
int erase_key(void* state) { return host(state).erase; }

void begin_keys(void* state) {
  if (!host(state).terminal) return;
  host(state).keys_raw = true;
  ++host(state).keys_begun;
}

void end_keys(void* state) { host(state).keys_raw = false; }

OpenedFile open_for_reading(void* state, const char* name) {
  FakeHost& fake = host(state);
  std::string real = real_name(fake, name);
  // A directory needs an entry in files as well as in directories, or this answer comes first.
  if (fake.files.count(real) == 0) return {nullptr, FakeHost::NOT_FOUND};
  if (std::find(fake.directories.begin(), fake.directories.end(), real) != fake.directories.end()) {
    return {nullptr, FakeHost::IS_DIRECTORY};
  }
  ++fake.open_files;
  return {handle(new FakeFile{real, 0, false}), nullptr};
}

// Without a file of its name, standard input is closed.
PlatformFile* standard_input(void* state) {
  return open_for_reading(state, FakeHost::STANDARD_INPUT).file;
}

// The file of that name open for writing at its end.
PlatformFile* open_to_write(FakeHost& fake, const std::string& real) {
  ++fake.open_files;
  return handle(new FakeFile{real, 0, true});
}

// Standard output is open already: what it holds stays, and the report
// comes after it.
PlatformFile* standard_output(void* state) {
  FakeHost& fake = host(state);
  if (fake.fail_create) return nullptr;
  std::string real = real_name(fake, FakeHost::STANDARD_OUTPUT);
  // The subscript adds an empty file where there is none and leaves an existing one alone.
  fake.files[real];
  return open_to_write(fake, real);
}

// Reads from `position` of the file's bytes on, as read_file and
// read_file_at read.
ReadStatus read_bytes_at(const FakeHost& fake, const std::string& bytes, std::size_t position,
                         char* buffer, std::size_t capacity, std::size_t* count) {
  std::size_t end = bytes.size();
  // Bytes before the limit are still delivered: with 10 bytes, a limit of 4 and a capacity of 8,
  // the read at 0 gives 4 bytes and the read at 4 fails. Testing the limit before the end makes a
  // limit equal to the file's size fail where the end would be.
  if (fake.read_error_after >= 0) {
    std::size_t limit = static_cast<std::size_t>(fake.read_error_after);
    if (position >= limit) return ReadStatus::failed;
    end = std::min(end, limit);
  }
  if (position >= end) return ReadStatus::end;
  std::size_t n = std::min({capacity, end - position, fake.read_chunk});
  std::memcpy(buffer, bytes.data() + position, n);
  *count = n;
  return ReadStatus::ok;
}

ReadStatus read_file(void* state, PlatformFile* file, char* buffer, std::size_t capacity,
                     std::size_t* count) {
  FakeHost& fake = host(state);
  FakeFile& open = file_of(file);
  ReadStatus status =
      read_bytes_at(fake, fake.files[open.name], open.position, buffer, capacity, count);
  // The count is set only with ok, so the position may move only then.
  if (status == ReadStatus::ok) open.position += *count;
  return status;
}

FileExtent file_extent(void* state, PlatformFile* file) {
  FakeHost& fake = host(state);
  FakeFile& open = file_of(file);
  if (fake.files_are_pipes) return {0, 0};
  return {open.position, fake.files[open.name].size()};
}

ReadStatus read_file_at(void* state, PlatformFile* file, std::uint64_t at, char* buffer,
                        std::size_t capacity, std::size_t* count) {
  FakeHost& fake = host(state);
  ++fake.reads_at;
  const std::string& bytes = fake.files[file_of(file).name];
  // Compared in 64 bits before the cast, so narrowing cannot turn a far offset into a valid one.
  if (at >= bytes.size()) return ReadStatus::end;
  return read_bytes_at(fake, bytes, static_cast<std::size_t>(at), buffer, capacity, count);
}

int processor_count(void* state) { return host(state).processors; }

// One after the other, the last first: no task may count on another's
// having run.
void run_tasks(void* state, int count, int workers, void (*task)(void* context, int index),
               void* context) {
  // The worker count is only recorded; the tasks run on the calling thread.
  host(state).tasks_run = count;
  host(state).workers_asked = workers;
  for (int i = count - 1; i >= 0; --i) task(context, i);
}

bool is_same_file(void* state, PlatformFile* file, const char* name) {
  FakeHost& fake = host(state);
  std::string real = real_name(fake, name);
  return fake.files.count(real) != 0 && real == file_of(file).name;
}

bool same_open_files(void*, PlatformFile* a, PlatformFile* b) {
  return file_of(a).name == file_of(b).name;
}

// The report goes to a new file beside the one it replaces, which it
// replaces once finished whole; in a closed folder an existing report is
// emptied and written in place.
PlatformFile* create_report(void* state, const char* name) {
  FakeHost& fake = host(state);
  std::string real = real_name(fake, name);
  if (fake.fail_create || real.empty()) return nullptr;
  if (fake.folder_closed && fake.files.count(real) != 0) {
    fake.in_place = real;
    fake.files[real].clear();
    return open_to_write(fake, real);
  }
  std::size_t folder = real.rfind('/') + 1;  // 0 without a folder
  // For "out/r.txt" folder is 4 and the first name is "out/.r.txt.callsum-1"; the rising counter
  // keeps later ones distinct.
  fake.replacement = real.substr(0, folder) + "." + real.substr(folder) + ".callsum-" +
                     std::to_string(++fake.replacements);
  fake.replaced = real;
  fake.files[fake.replacement].clear();
  return open_to_write(fake, fake.replacement);
}

FinishedReport finish_report(void* state, const char*, bool complete) {
  FakeHost& fake = host(state);
  // A name in in_place means the old content went when writing began, so a broken-off report can
  // only be emptied, not undone.
  if (!fake.in_place.empty()) {
    if (!complete) fake.files[fake.in_place].clear();
    fake.in_place.clear();
    return {complete ? ReportEnd::written : ReportEnd::emptied, nullptr};
  }
  // The earlier report is touched only when placed; the replacement is erased either way, leaving
  // no stray file.
  bool placed = complete && fake.replace_refusal == nullptr;
  if (placed) fake.files[fake.replaced] = fake.files[fake.replacement];
  fake.files.erase(fake.replacement);
  fake.replacement.clear();
  if (placed) return {ReportEnd::written, nullptr};
  if (complete) return {ReportEnd::not_replaced, fake.replace_refusal};
  return {ReportEnd::discarded, nullptr};
}

bool write_file(void* state, PlatformFile* file, const char* bytes, std::size_t count) {
  FakeHost& fake = host(state);
  std::string& content = fake.files[file_of(file).name];
  std::size_t room = count;
  if (fake.write_capacity >= 0) {
    std::size_t capacity = static_cast<std::size_t>(fake.write_capacity);
    // With a capacity of 10 and 8 bytes held, a write of 5 appends 2 and returns false. The
    // comparison first keeps the unsigned subtraction from wrapping.
    room = content.size() >= capacity ? 0 : std::min(count, capacity - content.size());
  }
  content.append(bytes, room);
  return room == count;
}

bool close_file(void* state, PlatformFile* file) {
  FakeHost& fake = host(state);
  // Read before the delete below; a close reported as failed still frees the handle and counts it
  // closed.
  bool lost = file_of(file).writing && fake.fail_close_after_write;
  --fake.open_files;
  delete &file_of(file);
  return !lost;
}

void* reserve(void* state, std::size_t size) {
  FakeHost& fake = host(state);
  ++fake.reserve_calls;
  // Refused calls count too, and as the count is at least 1 here, a fail_reserve_call of 0 never
  // matches.
  if (fake.reserve_calls == fake.fail_reserve_call || size > fake.largest_reserve) return nullptr;
  void* block = std::malloc(size);
  fake.blocks[block] = size;
  fake.reserved_bytes += size;
  fake.peak_reserved_bytes = std::max(fake.peak_reserved_bytes, fake.reserved_bytes);
  return block;
}

void release(void* state, void* block) {
  FakeHost& fake = host(state);
  fake.reserved_bytes -= fake.blocks[block];
  fake.blocks.erase(block);
  std::free(block);
}

// A reserve of its own, always into a new place, the old block held
// until it is copied, as a host that cannot grow it where it is: a
// pointer kept into the old block then points into released memory,
// which the sanitizers catch.
void* resize(void* state, void* block, std::size_t size) {
  const std::size_t held = host(state).blocks[block];
  void* moved = reserve(state, size);
  // On failure the old block stays reserved and remains the caller's. On success both count for a
  // moment: growing 100 bytes to 200 needs 300 at the peak.
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, std::min(held, size));
  release(state, block);
  return moved;
}

}  // namespace

PlatformFile* FakeHost::create_file(const char* name) {
  std::string real = real_name(*this, name);
  if (fail_create || real.empty()) return nullptr;
  files[real].clear();
  return open_to_write(*this, real);
}

// smallest_part is copied here, so a later change to it does not reach the record; the faults and
// limits the functions read through state do take effect later.
Platform FakeHost::platform() {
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
      .smallest_part = smallest_part,
      .reserve = reserve,
      .resize = resize,
      .release = release,
  };
}

Platform FakeHost::keyboard_on(const Platform& host) {
  Platform keyboard = host;
  // One state serves the whole record, so the functions kept from the host now receive this
  // FakeHost.
  keyboard.state = this;
  keyboard.write_console = write_console;
  keyboard.write_error = write_error;
  keyboard.read_input = read_input;
  keyboard.input_is_terminal = input_is_terminal;
  keyboard.erase_key = erase_key;
  keyboard.begin_keys = begin_keys;
  keyboard.end_keys = end_keys;
  return keyboard;
}

std::string call_line(const std::string& name, const std::string& date, const std::string& on,
                      const std::string& off) {
  return padded(name, 46) + " " + date + " " + on + " " + off + " 00:00:00";
}

void FakeHost::type(const std::string& bytes) {
  // Where char is signed, byte 156 would otherwise become -100, which is SCRIPT_PAUSE.
  for (char c : bytes) input.push_back(static_cast<unsigned char>(c));
}

}  // namespace callsum
