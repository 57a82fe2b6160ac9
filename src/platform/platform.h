// The host layer: the only code that touches the terminal, the file system,
// memory and the process. Everything else reaches the host through a
// Platform record, so a test can hand in a record of its own that scripts
// the keyboard, keeps files in memory or fails exactly the call it wants.
#pragma once

#include <cstddef>
#include <cstdint>

namespace callsum {

// Results of read_input besides a byte value 0..255.
constexpr int INPUT_END = -1;      // end of input, or a read error
constexpr int INPUT_TIMEOUT = -2;  // nothing arrived within the wait

// The fewest bytes of a file that the real hosts read in a task of their
// own: below it, starting the task costs more than it saves
// (bench/README.md).
constexpr std::uint64_t SMALLEST_PART = std::uint64_t{1} << 20;

// The stack a task of run_tasks may use, with a wide margin: reading a
// part and sorting its groups takes about 5 KB (9 KB in a debugging build
// with the sanitizers), the sort at most some 10 KB more on any number of
// groups.
constexpr std::size_t TASK_STACK = 128 << 10;

// An open file; what it holds is up to the host.
struct PlatformFile;

enum class ReadStatus { ok, end, failed };

struct FileExtent {
  std::uint64_t position;
  std::uint64_t end;
};

// A file opened for reading, or the host's own words for why it did not
// open ("No such file or directory", "Is a directory"; Windows words its
// own), valid until the next open.
struct OpenedFile {
  PlatformFile* file;  // null when it did not open
  const char* reason;  // then why; else null
};

// How finish_report left a report.
enum class ReportEnd {
  written,       // complete: the new file took the name's place, or it was written in place
  discarded,     // incomplete: the new file is removed and the earlier file stays as it was;
                 // a device keeps what reached it
  emptied,       // incomplete, written in place into a regular file: that file is now empty
  left_partial,  // incomplete, written in place, and the file could not be emptied
  not_replaced,  // complete, but the new file could not take the name's place: it is
                 // removed and the earlier file stays as it was
};

struct FinishedReport {
  ReportEnd end;
  const char* reason;  // for not_replaced, the host's words for why; else null
};

struct Platform {
  // Handed back as the first argument of every call below.
  void* state;

  // --- Console

  // Writes the bytes to standard output at once, unbuffered. The console
  // is best effort: a failed write is dropped without a report.
  void (*write_console)(void* state, const char* bytes, std::size_t count);

  // The same for standard error: the console when the report goes to
  // standard output, and the command's own error lines.
  void (*write_error)(void* state, const char* bytes, std::size_t count);

  // Reads one byte of keyboard input, waiting at most timeout_ms
  // milliseconds (a negative wait has no limit). Returns the byte 0..255,
  // INPUT_TIMEOUT, or INPUT_END at the end of input or on a read error;
  // once INPUT_END has been returned it is returned again. Nothing is
  // read ahead: what the run does not ask for stays for the next reader.
  int (*read_input)(void* state, int timeout_ms);

  // True when keyboard input is a terminal; false for a pipe or a file,
  // whose answers come one per line.
  bool (*input_is_terminal)(void* state);

  // The terminal's erase character; 127 when the input is no terminal.
  int (*erase_key)(void* state);

  // Puts a terminal into raw key mode (no echo, no line mode, no signal
  // keys, CR not turned into LF, output processing kept) and guards its
  // settings: SIGINT, SIGTERM, SIGHUP or SIGQUIT restore them before the
  // process ends (a signal ignored from the start stays ignored).
  // Repeated calls are harmless; no effect when input is no terminal.
  void (*begin_keys)(void* state);

  // Gives the terminal back its own settings and those signals the
  // handling they had before begin_keys. Harmless when it was not called.
  void (*end_keys)(void* state);

  // --- Files

  // Opens a named file for reading as bytes. No file, with the reason,
  // when it cannot be opened or is a directory.
  OpenedFile (*open_for_reading)(void* state, const char* name);

  // Standard input as a log to read, and standard output as a report to
  // write; closing them closes the streams. Null when that fails: the
  // process was started without the stream (it was closed).
  PlatformFile* (*standard_input)(void* state);
  PlatformFile* (*standard_output)(void* state);

  // Reads up to capacity bytes. ok with *count above 0; end at the end of
  // the file; failed on a read error.
  ReadStatus (*read_file)(void* state, PlatformFile* file, char* buffer, std::size_t capacity,
                          std::size_t* count);

  // Where the reads of a regular file stand and where it ends, in bytes
  // from its start; {0, 0} for anything else (a pipe, a device) and when
  // that cannot be learnt.
  FileExtent (*file_extent)(void* state, PlatformFile* file);

  // Reads up to capacity bytes of a regular file from byte `at` on, as
  // read_file reads. Where read_file's reads of the file then stand is
  // the host's (Windows moves them), so a file read at places is not read
  // in turn afterwards. Calls from several tasks at once on one file are
  // safe.
  ReadStatus (*read_file_at)(void* state, PlatformFile* file, std::uint64_t at, char* buffer,
                             std::size_t capacity, std::size_t* count);

  // True when name exists and is the very file that is open as file
  // (the same file by identity, whatever the spelling of its path).
  bool (*is_same_file)(void* state, PlatformFile* file, const char* name);

  // True when both open files are the very same regular file.
  bool (*same_open_files)(void* state, PlatformFile* a, PlatformFile* b);

  // Writes all the bytes; false when any of them could not be written.
  // A pipe whose reader has gone away ends the process quietly, as it
  // ends any writer to such a pipe on the host.
  bool (*write_file)(void* state, PlatformFile* file, const char* bytes, std::size_t count);

  // Closes a file. False when closing reports that written data was lost.
  bool (*close_file)(void* state, PlatformFile* file);

  // Creates the report of that name for writing, one report at a time,
  // where the run could write through the name itself: the name is first
  // opened for writing as it stands, without emptying it, so that the
  // host's own rules judge every symbolic link on the way (on Linux, a
  // link in a sticky folder that anyone may write is followed only when
  // the runner or the folder's owner owns it), the permissions and a
  // read-only mount. A link that leads to no file yet passes when the
  // host follows it that far. What it leads to then:
  // - a regular file, or no file yet: a new file in the folder of the
  //   file it replaces, named .NAME.callsum-XXXXXX, with the permission
  //   bits of the file it replaces and, on POSIX, its owner and group
  //   where the host lets the runner give them (the group alone when the
  //   owner cannot be; the runner's own otherwise; on Windows the new
  //   file's own). It takes the name's place only
  //   through finish_report: until then the earlier file stays as it was,
  //   and a signal that ends the process (SIGINT, SIGTERM, SIGHUP,
  //   SIGQUIT, a file too large; on Windows a console close or break)
  //   removes the new file first;
  // - a regular file whose folder allows no new file: that file, emptied
  //   and written in place; the same signals empty it again before the
  //   process ends;
  // - a device or a FIFO: written in place.
  // Null, creating nothing and leaving any earlier file as it was, when the
  // host refuses the name for writing (a link it will not follow, a file
  // that may not be written, a directory, a folder that is not there) or
  // the new file cannot be made.
  PlatformFile* (*create_report)(void* state, const char* name);

  // Ends the report of that name once its file is closed; `complete` says
  // whether every byte was written and closing lost none. Tells how it
  // left the report (ReportEnd above).
  FinishedReport (*finish_report)(void* state, const char* name, bool complete);

  // --- Work

  // How many tasks the host runs at once to good effect: the processors
  // this process may run on, at least 1. On Linux, those of its affinity
  // mask, and no more than a CPU quota of its cgroup (or of one above it)
  // keeps busy, rounded up to whole processors; on Windows, those of the
  // process's affinity mask; on other hosts, the processors online. A
  // mask that cannot be read counts as every processor online, and a
  // quota that cannot be read (a file missing, unreadable or not as the
  // kernel writes it) as no quota.
  int (*processor_count)(void* state);

  // Runs task(context, i) for every i from 0 to count - 1 on at most
  // `workers` threads at once, the calling thread among them, each taking
  // the next task not yet begun, and returns when every one has ended.
  // With one worker every task runs on the calling thread, in order, and
  // no thread is started. A thread the host cannot start leaves its
  // tasks to the others: it never fails. The tasks may call read_file_at,
  // reserve and release at once; nothing else. A task may use TASK_STACK
  // bytes of stack.
  void (*run_tasks)(void* state, int count, int workers, void (*task)(void* context, int index),
                    void* context);

  // The fewest bytes of a file worth reading in a task of its own:
  // SMALLEST_PART on the real hosts, whatever a test's host chooses.
  std::uint64_t smallest_part;

  // --- Memory

  // Reserves a block of memory; null when the memory is not there.
  void* (*reserve)(void* state, std::size_t size);
  // Makes a reserved block one of `size` bytes, perhaps in another place,
  // holding what it held up to the smaller size; null when the memory is
  // not there, the block then kept as it was.
  void* (*resize)(void* state, void* block, std::size_t size);
  void (*release)(void* state, void* block);
};

// Readies the process for the run (a closed standard stream is opened on
// the null device, so that no file takes its place; a console whose
// reader has gone away fails quietly instead of ending the run; where the
// C library allows it, released memory is kept for later reservations
// rather than given back at once) and returns the record for the host
// this program was built for. Called once, first thing.
const Platform& start_host();

}  // namespace callsum
