// The time on line of one call, from its on-line and off-line times.
#pragma once

#include <cstdint>

#include "calllog/call_log.h"

namespace callsum {

// A two-character field read the way the standard text-to-integer
// conversion reads it; `digits` unless either character is no decimal
// digit.
struct TwoDigits {
  int value;
  bool digits;
};

TwoDigits two_digit_value(const char* chars);

// The duration of one call in seconds; not logged, and 0 seconds, when
// its times are unusable. The entry is one the reader handed out: its
// text goes on past the on-line time's first ':', and can be read up to
// TIMES_END places past its date.
struct CallTime {
  std::int32_t seconds;
  bool logged;
};

CallTime call_seconds(CallEntry entry);

}  // namespace callsum
