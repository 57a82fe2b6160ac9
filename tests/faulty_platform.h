// A platform that passes every call on to the fake's record it wraps and
// makes one of them fail: the Nth call of a chosen kind. A test sweeps N
// over a whole run to see that each failure ends the way it should.
#pragma once

#include <cstddef>
#include <vector>

#include "fake_platform.h"
#include "platform/platform.h"

namespace callsum {

// The host calls that can be made to fail, and how each one fails.
enum class HostCall {
  write_console,     // the bytes are dropped (standard error's too)
  read_input,        // the input ends, for good
  open_for_reading,  // the file does not open, for OPEN_FAILURE (standard input's too)
  read_file,         // a read error (read_file_at's too)
  create_report,     // the report cannot be created (nor standard output taken)
  write_file,        // the bytes are not all written
  close_file,        // the file is closed, but closing reports a loss
  finish_report,     // the report is not put in place, for REPLACE_FAILURE: it is removed
  reserve,           // no memory (for resize too: the block stays as it was)
};
constexpr int HOST_CALL_KINDS = 9;

struct FaultyHost {
  HostCall failing = HostCall::reserve;
  int fail_at = 0;  // the call of that kind that fails, from 1; 0: none
  static constexpr const char* OPEN_FAILURE = "made to fail";
  static constexpr const char* REPLACE_FAILURE = "made to fail too";

  int calls[HOST_CALL_KINDS] = {};
  bool failed = false;                   // the chosen call was made, and failed
  bool failed_close_of_written = false;  // it was the closing of a created file
  bool input_ended = false;
  std::vector<PlatformFile*> created;  // files created for writing, still open
  int open_files = 0;                  // opened or created, not yet closed
  int reserved_blocks = 0;             // reserved, not yet released

  Platform wrapped{};  // the record every call is passed on to

  // A record whose state is a FakeHost (as FakeHost::platform and
  // FakeHost::keyboard_on give it), with the calls above, and those
  // counted, taken through this host first; the others stay the record's
  // own. Both share the record's state: the fake, whose `faulty` then
  // leads to this host.
  Platform wrap(const Platform& fake_record);
};

const char* host_call_name(HostCall call);

}  // namespace callsum
