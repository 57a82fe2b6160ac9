// A platform for tests: a scripted keyboard, a captured console, files
// kept in memory, and faults that break exactly the call a test names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace callsum {

// A keyboard script entry that stands for a wait in which nothing arrives.
constexpr int SCRIPT_PAUSE = -100;

struct FaultyHost;

struct FakeHost {
  // Keyboard: bytes 0..255 and SCRIPT_PAUSE; input ends after the last.
  std::vector<int> input;
  std::size_t input_position = 0;
  bool terminal = false;
  int erase = 127;
  bool keys_raw = false;  // between begin_keys and end_keys
  int keys_begun = 0;

  std::string console;
  std::string errors;  // standard error

  // Files by name. The standard streams, as files, are the files of these
  // names.
  static constexpr const char* STANDARD_INPUT = "<standard input>";
  static constexpr const char* STANDARD_OUTPUT = "<standard output>";
  // Names in `directories` open as directories do. Why a name does not
  // open, in this host's words:
  static constexpr const char* NOT_FOUND = "no file of that name here";
  static constexpr const char* IS_DIRECTORY = "a directory here";
  std::map<std::string, std::string> files;
  std::vector<std::string> directories;
  // Another spelling of a file's name: alias -> name.
  std::map<std::string, std::string> aliases;

  // The new file of the report being written, and the name it replaces;
  // or the file written in place.
  std::string replacement;
  std::string replaced;
  int replacements = 0;
  std::string in_place;

  // Faults and limits.
  int fail_reserve_call = 0;               // the Nth reserve fails (0: none)
  std::size_t largest_reserve = SIZE_MAX;  // reserves above this fail
  long read_error_after = -1;              // log reads fail after this many bytes
  std::size_t read_chunk = SIZE_MAX;       // at most this many bytes per read
  bool fail_create = false;
  bool folder_closed = false;             // an existing report is written in place
  const char* replace_refusal = nullptr;  // why no new file may take a name's place
  long write_capacity = -1;               // bytes a file takes before it is full
  bool fail_close_after_write = false;
  bool files_are_pipes = false;  // no file may be read in parts at once
  int processors = 1;
  std::uint64_t smallest_part = SMALLEST_PART;

  // Accounting.
  int reserve_calls = 0;
  std::size_t reserved_bytes = 0;  // still reserved
  std::size_t peak_reserved_bytes = 0;
  std::map<void*, std::size_t> blocks;
  int open_files = 0;
  int input_reads = 0;
  int input_ends = 0;     // reads that found the input ended
  int reads_at = 0;       // reads of read_file_at
  int tasks_run = 0;      // of the last run_tasks; 0 before any
  int workers_asked = 0;  // of the last run_tasks

  // The faulty platform (tests/faulty_platform.h) that wraps this fake's
  // record, sharing its state; null when none does.
  FaultyHost* faulty = nullptr;

  Platform platform();
  // This fake's keyboard and console before the files, tasks and memory
  // of `host`: a record of the host's own, whose calls take no state, or
  // an empty record for none.
  Platform keyboard_on(const Platform& host);
  void type(const std::string& bytes);
  // A file of that name open for writing, emptied; null where creating
  // fails. The fixtures' way to write a report without the report's
  // replacement.
  PlatformFile* create_file(const char* name);
};

// One log line of a call without its line end: the name and number padded
// to 46 characters, a blank, then the date and the on-line, off-line and
// elapsed times, so the date stands at index 47.
std::string call_line(const std::string& name, const std::string& date, const std::string& on,
                      const std::string& off);

}  // namespace callsum
