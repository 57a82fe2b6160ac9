// The host layer on Windows: standard input as the console's key events or
// a byte stream, files through handles, memory from the C library.
#include <windows.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/task_turns.h"
#include "platform/windows_keys.h"

namespace callsum {

struct PlatformFile {
  HANDLE handle;
};

namespace {

// The most one ReadFile or WriteFile call is asked to move.
constexpr std::size_t LARGEST_TRANSFER = 1u << 30;
// How often a pipe is looked at while a wait for its bytes runs.
constexpr DWORD PIPE_POLL_MS = 10;
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Console state, file-wide because the console's control handler, which
// runs on a thread of its own, needs it.
DWORD saved_console_mode = 0;
std::atomic<bool> keys_active{false};

bool input_ended = false;

// The new report file while it is written, and the file it replaces; a
// second handle of a regular file written in place: file-wide because the
// console's control handler removes the one and empties the other.
char replacement_path[MAX_PATH];
char replacement_target[MAX_PATH];
DWORD replaced_attributes = 0;
std::atomic<bool> replacement_pending{false};
std::atomic<HANDLE> in_place_handle{INVALID_HANDLE_VALUE};

HANDLE input_handle() { return GetStdHandle(STD_INPUT_HANDLE); }

// Cuts an open file to nothing, wherever its handles stand.
bool empty_file(HANDLE handle) {
  FILE_END_OF_FILE_INFO end{};
  return SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end) != 0;
}

bool write_all(HANDLE handle, const char* bytes, std::size_t count) {
  while (count > 0) {
    DWORD wanted = static_cast<DWORD>(count < LARGEST_TRANSFER ? count : LARGEST_TRANSFER);
    DWORD written = 0;
    if (!WriteFile(handle, bytes, wanted, &written, nullptr) || written == 0) return false;
    bytes += written;
    count -= written;
  }
  return true;
}

// Line breaks on the console are CR LF, as everywhere on this host.
void write_lines(HANDLE output, const char* bytes, std::size_t count) {
  while (count > 0) {
    const char* found = static_cast<const char*>(std::memchr(bytes, '\n', count));
    std::size_t line = found == nullptr ? count : static_cast<std::size_t>(found - bytes);
    if (!write_all(output, bytes, line) || found == nullptr) return;
    if (!write_all(output, "\r\n", 2)) return;
    bytes += line + 1;
    count -= line + 1;
  }
}

void write_console(void*, const char* bytes, std::size_t count) {
  write_lines(GetStdHandle(STD_OUTPUT_HANDLE), bytes, count);
}

void write_error(void*, const char* bytes, std::size_t count) {
  write_lines(GetStdHandle(STD_ERROR_HANDLE), bytes, count);
}

// --- Keys from the console

ConsoleKey console_key(const KEY_EVENT_RECORD& event) {
  const DWORD held = event.dwControlKeyState;
  ConsoleKey key{};
  key.pressed = event.bKeyDown != 0;
  key.repeat = event.wRepeatCount;
  key.scan_code = event.wVirtualScanCode;
  key.character = static_cast<unsigned char>(event.uChar.AsciiChar);
  key.shift = (held & SHIFT_PRESSED) != 0;
  key.ctrl = (held & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  key.alt = (held & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  key.enhanced = (held & ENHANCED_KEY) != 0;
  return key;
}

// Any event that is no key leaves *key as it is.
KeyWait next_console_event(void*, int timeout_ms, ConsoleKey* key) {
  HANDLE input = input_handle();
  DWORD wait = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
  DWORD ready = WaitForSingleObject(input, wait);
  if (ready == WAIT_TIMEOUT) return KeyWait::timeout;
  INPUT_RECORD record{};
  DWORD got = 0;
  if (ready != WAIT_OBJECT_0 || !ReadConsoleInputA(input, &record, 1, &got)) return KeyWait::end;
  if (got == 1 && record.EventType == KEY_EVENT) *key = console_key(record.Event.KeyEvent);
  return KeyWait::key;
}

std::uint64_t milliseconds_now(void*) { return GetTickCount64(); }

ConsoleKeyReader console_keys =
    make_console_key_reader({nullptr, next_console_event, milliseconds_now});

// --- Keys from a pipe or a file

// False when a wait of timeout_ms (not negative) for a pipe's bytes runs
// out. Whatever else comes (bytes, the writer gone, a handle that cannot
// be looked at) is for the read to tell.
bool bytes_come_within(HANDLE input, int timeout_ms) {
  if (GetFileType(input) != FILE_TYPE_PIPE) return true;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available > 0) {
      return true;
    }
    if (GetTickCount64() >= deadline) return false;
    Sleep(PIPE_POLL_MS);
  }
}

// One byte a read: a pipe keeps what the run does not take.
int read_stream(int timeout_ms) {
  HANDLE input = input_handle();
  if (input_ended) return INPUT_END;
  if (timeout_ms >= 0 && !bytes_come_within(input, timeout_ms)) return INPUT_TIMEOUT;
  unsigned char byte = 0;
  DWORD got = 0;
  if (!ReadFile(input, &byte, 1, &got, nullptr) || got == 0) {
    input_ended = true;
    return INPUT_END;
  }
  return byte;
}

bool input_is_terminal(void*) {
  DWORD mode = 0;
  return GetConsoleMode(input_handle(), &mode) != 0;
}

int read_input(void* state, int timeout_ms) {
  return input_is_terminal(state) ? read_console_key(console_keys, timeout_ms)
                                  : read_stream(timeout_ms);
}

// The console's Backspace key sends 8.
int erase_key(void* state) { return input_is_terminal(state) ? 8 : 127; }

void restore_console_mode() {
  if (keys_active.exchange(false)) SetConsoleMode(input_handle(), saved_console_mode);
}

// Puts a Ctrl-C key into the console's input, as if it had been typed.
bool type_ctrl_c() {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  key.bKeyDown = TRUE;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = 'C';
  key.wVirtualScanCode = 46;
  key.uChar.AsciiChar = 3;
  key.dwControlKeyState = LEFT_CTRL_PRESSED;
  DWORD written = 0;
  return WriteConsoleInputA(input_handle(), &record, 1, &written) && written == 1;
}

// While a key is awaited, a Ctrl-C event is the Ctrl-C key: some consoles
// (Wine's on a Unix terminal) raise it even when it should be a key. Any
// other event (Ctrl-C after the dialogue, a close, Ctrl-Break, logoff or
// shutdown): the console gets its mode back, a report not yet in place is
// removed, one written in place is emptied, and the default handling that
// follows ends the process.
BOOL WINAPI on_console_event(DWORD event) {
  if (event == CTRL_C_EVENT && keys_active && type_ctrl_c()) return TRUE;
  restore_console_mode();
  if (replacement_pending.exchange(false)) DeleteFileA(replacement_path);
  HANDLE in_place = in_place_handle.exchange(INVALID_HANDLE_VALUE);
  if (in_place != INVALID_HANDLE_VALUE) empty_file(in_place);
  return FALSE;
}

// The handler stays while keys are read raw or a report is written.
int handler_users = 0;

void add_console_handler() {
  if (handler_users++ == 0) SetConsoleCtrlHandler(on_console_event, TRUE);
}

void remove_console_handler() {
  if (--handler_users == 0) SetConsoleCtrlHandler(on_console_event, FALSE);
}

void begin_keys(void*) {
  HANDLE input = input_handle();
  if (keys_active || !GetConsoleMode(input, &saved_console_mode)) return;
  const DWORD cooked = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                       ENABLE_VIRTUAL_TERMINAL_INPUT;
  add_console_handler();
  keys_active = true;
  SetConsoleMode(input, saved_console_mode & ~cooked);
}

void end_keys(void*) {
  if (!keys_active) return;
  restore_console_mode();
  remove_console_handler();
}

// --- Files

PlatformFile* wrap(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  PlatformFile* file = static_cast<PlatformFile*>(std::malloc(sizeof(PlatformFile)));
  if (file == nullptr) {
    CloseHandle(handle);
    return nullptr;
  }
  file->handle = handle;
  return file;
}

// The host's words for an error code, without the line end they come
// with; the code itself when the host has none.
const char* error_words(DWORD error) {
  static char words[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, words, sizeof words, nullptr);
  while (length > 0 &&
         (words[length - 1] == '\n' || words[length - 1] == '\r' || words[length - 1] == ' ')) {
    --length;
  }
  if (length == 0) {
    std::snprintf(words, sizeof words, "error %lu", static_cast<unsigned long>(error));
  } else {
    words[length] = '\0';
  }
  return words;
}

// A directory does not open this way.
OpenedFile open_for_reading(void*, const char* name) {
  HANDLE handle = CreateFileA(name, GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {nullptr, error_words(GetLastError())};
  PlatformFile* file = wrap(handle);
  if (file == nullptr) return {nullptr, error_words(ERROR_NOT_ENOUGH_MEMORY)};
  return {file, nullptr};
}

// A standard stream is duplicated, so that closing the file leaves the
// stream's own handle in place.
PlatformFile* duplicate_standard(DWORD which) {
  HANDLE process = GetCurrentProcess();
  HANDLE copy = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(process, GetStdHandle(which), process, &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return wrap(copy);
}

PlatformFile* standard_input(void*) { return duplicate_standard(STD_INPUT_HANDLE); }

PlatformFile* standard_output(void*) { return duplicate_standard(STD_OUTPUT_HANDLE); }

// A pipe whose writer has gone has come to its end.
ReadStatus read_file(void*, PlatformFile* file, char* buffer, std::size_t capacity,
                     std::size_t* count) {
  DWORD wanted = static_cast<DWORD>(capacity < LARGEST_TRANSFER ? capacity : LARGEST_TRANSFER);
  DWORD got = 0;
  if (!ReadFile(file->handle, buffer, wanted, &got, nullptr)) {
    return GetLastError() == ERROR_BROKEN_PIPE ? ReadStatus::end : ReadStatus::failed;
  }
  if (got == 0) return ReadStatus::end;
  *count = got;
  return ReadStatus::ok;
}

FileExtent file_extent(void*, PlatformFile* file) {
  LARGE_INTEGER none{};
  LARGE_INTEGER position{};
  LARGE_INTEGER size{};
  if (GetFileType(file->handle) != FILE_TYPE_DISK || !GetFileSizeEx(file->handle, &size) ||
      !SetFilePointerEx(file->handle, none, &position, FILE_CURRENT) ||
      position.QuadPart > size.QuadPart) {
    return {0, 0};
  }
  return {static_cast<std::uint64_t>(position.QuadPart), static_cast<std::uint64_t>(size.QuadPart)};
}

// A read with an offset of its own moves the handle's position, which
// read_file then no longer uses: the log is read in parts at once only
// to its end.
ReadStatus read_file_at(void*, PlatformFile* file, std::uint64_t at, char* buffer,
                        std::size_t capacity, std::size_t* count) {
  DWORD wanted = static_cast<DWORD>(capacity < LARGEST_TRANSFER ? capacity : LARGEST_TRANSFER);
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(at & 0xffffffffu);
  where.OffsetHigh = static_cast<DWORD>(at >> 32);
  DWORD got = 0;
  if (!ReadFile(file->handle, buffer, wanted, &got, &where)) {
    return GetLastError() == ERROR_HANDLE_EOF ? ReadStatus::end : ReadStatus::failed;
  }
  if (got == 0) return ReadStatus::end;
  *count = got;
  return ReadStatus::ok;
}

// The processors of the process's affinity mask. A process whose threads
// span several processor groups has no one mask (the call then gives 0),
// and a call that fails gives none: both count what the system reports.
int processor_count(void*) {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return std::popcount(static_cast<std::uint64_t>(process));
  }
  SYSTEM_INFO host{};
  GetSystemInfo(&host);
  return host.dwNumberOfProcessors > 0 && host.dwNumberOfProcessors < 1024
             ? static_cast<int>(host.dwNumberOfProcessors)
             : 1;
}

DWORD WINAPI take_turns_on_thread(LPVOID turns) {
  take_turns(*static_cast<TaskTurns*>(turns));
  return 0;
}

void run_tasks(void*, int count, int workers, void (*task)(void* context, int index),
               void* context) {
  TaskTurns turns{task, context, count};
  const int threads = threads_to_start(workers, count);
  HANDLE started[MOST_THREADS];
  int started_count = 0;
  for (int i = 0; i < threads; ++i) {
    // The stack's address space is reserved as TASK_STACK, its guard
    // pages within it, and given only as it is used.
    HANDLE thread = CreateThread(nullptr, TASK_STACK, take_turns_on_thread, &turns,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread != nullptr) started[started_count++] = thread;
  }
  take_turns(turns);
  for (int i = 0; i < started_count; ++i) {
    WaitForSingleObject(started[i], INFINITE);
    CloseHandle(started[i]);
  }
}

// Opens a name to learn about it, not to read or write it; a directory
// opens too, and a link is not followed when follow_link is false.
HANDLE open_to_inspect(const char* name, bool follow_link) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return CreateFileA(name, 0, SHARE_ALL, nullptr, OPEN_EXISTING, flags, nullptr);
}

// The same file is the same file id on the same volume. A handle that
// the host made from a standard stream may not know its volume (its
// serial number reads as 0): the file id alone must then agree.
bool same_handles(HANDLE a, HANDLE b) {
  FILE_ID_INFO first{};
  FILE_ID_INFO second{};
  if (!GetFileInformationByHandleEx(a, FileIdInfo, &first, sizeof first) ||
      !GetFileInformationByHandleEx(b, FileIdInfo, &second, sizeof second)) {
    return false;
  }
  bool same_volume = first.VolumeSerialNumber == second.VolumeSerialNumber ||
                     first.VolumeSerialNumber == 0 || second.VolumeSerialNumber == 0;
  return same_volume && std::memcmp(&first.FileId, &second.FileId, sizeof first.FileId) == 0;
}

bool is_same_file(void*, PlatformFile* file, const char* name) {
  HANDLE named = open_to_inspect(name, true);
  if (named == INVALID_HANDLE_VALUE) return false;
  bool same = same_handles(file->handle, named);
  CloseHandle(named);
  return same;
}

bool same_open_files(void*, PlatformFile* a, PlatformFile* b) {
  return GetFileType(a->handle) == FILE_TYPE_DISK && same_handles(a->handle, b->handle);
}

// A report whose reader has gone away ends the run quietly.
bool write_file(void*, PlatformFile* file, const char* bytes, std::size_t count) {
  if (write_all(file->handle, bytes, count)) return true;
  DWORD error = GetLastError();
  if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) {
    ExitProcess(1);
  }
  return false;
}

bool close_file(void*, PlatformFile* file) {
  bool closed = CloseHandle(file->handle) != 0;
  std::free(file);
  return closed;
}

// What a report name leads to.
struct ReportPlace {
  HANDLE opened;          // that file open for writing; INVALID_HANDLE_VALUE for no file yet
  bool regular;           // it is a file on disk
  char target[MAX_PATH];  // the file it replaces, links followed
  DWORD attributes;       // of the file it replaces
};

// Opens the name for writing as `>` would, without emptying it, so that
// the host's own rules judge its links, its permissions and a read-only
// file; no file yet passes. False, nothing left open, when the host
// refuses it or the path is too long.
bool open_report_place(const char* name, ReportPlace& place) {
  place.opened = CreateFileA(name, GENERIC_WRITE, SHARE_ALL, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  place.regular = false;
  place.attributes = FILE_ATTRIBUTE_NORMAL;
  if (place.opened == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    DWORD length = GetFullPathNameA(name, MAX_PATH, place.target, nullptr);
    return length > 0 && length < MAX_PATH;
  }
  if (GetFileType(place.opened) != FILE_TYPE_DISK) return true;
  place.regular = true;
  BY_HANDLE_FILE_INFORMATION status{};
  bool known = GetFileInformationByHandle(place.opened, &status);
  place.attributes = status.dwFileAttributes;
  DWORD length = GetFinalPathNameByHandleA(place.opened, place.target, MAX_PATH,
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (known && length > 0 && length < MAX_PATH) return true;
  CloseHandle(place.opened);
  return false;
}

// Creates the new file .NAME.callsum-XXXXXX beside `target`, NAME cut so
// that the whole stays a name the host takes, and keeps the console
// handler until it is put in place or removed. INVALID_HANDLE_VALUE, with
// the last error telling why, when it cannot be created.
HANDLE open_replacement(const char* target) {
  constexpr std::size_t LONGEST_KEPT = 200;
  const char* slash = std::strrchr(target, '\\');
  std::size_t folder = slash == nullptr ? 0 : static_cast<std::size_t>(slash - target) + 1;
  std::size_t kept = std::strlen(target + folder);
  if (kept > LONGEST_KEPT) kept = LONGEST_KEPT;
  const std::size_t SUFFIX = sizeof ".callsum-XXXXXX";
  if (folder + 1 + kept + SUFFIX > MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return INVALID_HANDLE_VALUE;
  }
  char path[MAX_PATH];
  std::memcpy(path, target, folder);
  path[folder] = '.';
  std::memcpy(path + folder + 1, target + folder, kept);
  char* suffix = path + folder + 1 + kept;
  add_console_handler();
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    unsigned tag = (GetCurrentProcessId() * 7919u + GetTickCount() + attempt * 104729u) % 1000000u;
    std::snprintf(suffix, SUFFIX, ".callsum-%06u", tag);
    std::memcpy(replacement_path, path, sizeof path);
    replacement_pending = true;
    HANDLE handle = CreateFileA(path, GENERIC_WRITE, SHARE_ALL, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    DWORD error = GetLastError();
    replacement_pending = false;
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      remove_console_handler();
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
  }
  remove_console_handler();
  return INVALID_HANDLE_VALUE;
}

// Moves the new file into place when `complete`, with the attributes of
// the file it replaces, else (or when that fails) removes it.
FinishedReport finish_replacement(bool complete) {
  bool placed = complete && SetFileAttributesA(replacement_path, replaced_attributes) &&
                MoveFileExA(replacement_path, replacement_target,
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  DWORD refusal = GetLastError();
  if (!placed) DeleteFileA(replacement_path);
  replacement_pending = false;
  remove_console_handler();
  if (placed) return {ReportEnd::written, nullptr};
  if (complete) return {ReportEnd::not_replaced, error_words(refusal)};
  return {ReportEnd::discarded, nullptr};
}

// Lets the file written in place go: a console event no longer empties it.
void let_go_in_place() {
  HANDLE kept = in_place_handle.exchange(INVALID_HANDLE_VALUE);
  if (kept != INVALID_HANDLE_VALUE) CloseHandle(kept);
  remove_console_handler();
}

// The regular file open as `handle`, emptied, as the report written in
// place. A second handle of it stays for the console handler and
// finish_report, which empty it when the report is broken off. Null, the
// file as it was, when it cannot be emptied.
PlatformFile* write_in_place(HANDLE handle) {
  PlatformFile* file = wrap(handle);
  if (file == nullptr) return nullptr;
  HANDLE process = GetCurrentProcess();
  HANDLE kept = INVALID_HANDLE_VALUE;
  if (DuplicateHandle(process, handle, process, &kept, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    add_console_handler();
    in_place_handle = kept;
    if (empty_file(handle)) return file;
    let_go_in_place();
  }
  close_file(nullptr, file);
  return nullptr;
}

// Empties the file written in place unless `complete`, and lets it go.
FinishedReport finish_in_place(bool complete) {
  bool emptied = !complete && empty_file(in_place_handle);
  let_go_in_place();
  if (complete) return {ReportEnd::written, nullptr};
  return {emptied ? ReportEnd::emptied : ReportEnd::left_partial, nullptr};
}

// As on POSIX: the name is opened for writing first, as the host judges
// it; a device is then written in place; a regular file, or none yet, is
// replaced by a new file beside it, and one whose folder takes no new file
// is written in place.
PlatformFile* create_report(void*, const char* name) {
  ReportPlace place{};
  if (!open_report_place(name, place)) return nullptr;
  bool exists = place.opened != INVALID_HANDLE_VALUE;
  if (exists && !place.regular) return wrap(place.opened);
  std::strcpy(replacement_target, place.target);
  const DWORD KEPT = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  replaced_attributes = place.attributes & KEPT ? place.attributes & KEPT : FILE_ATTRIBUTE_NORMAL;
  HANDLE handle = open_replacement(place.target);
  bool folder_closed = handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED;
  if (exists && folder_closed) return write_in_place(place.opened);
  if (exists) CloseHandle(place.opened);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  PlatformFile* file = wrap(handle);
  if (file == nullptr) finish_replacement(false);
  return file;
}

FinishedReport finish_report(void*, const char*, bool complete) {
  if (replacement_pending) return finish_replacement(complete);
  if (in_place_handle != INVALID_HANDLE_VALUE) return finish_in_place(complete);
  return {complete ? ReportEnd::written : ReportEnd::discarded, nullptr};
}

void* reserve(void*, std::size_t size) { return std::malloc(size); }
void* resize(void*, void* block, std::size_t size) { return std::realloc(block, size); }

void release(void*, void* block) { std::free(block); }

const Platform WINDOWS_PLATFORM = {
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

}  // namespace

const Platform& start_host() { return WINDOWS_PLATFORM; }

}  // namespace callsum
