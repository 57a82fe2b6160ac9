// Passing over the lines of a log that cannot be call entries, a whole
// buffer at a time, so the reader copies and judges only the few lines
// that may be calls. A call's date begins with a '/' at index 46 or
// later, so a line whose every '/' stands less than 46 bytes after its
// start is no entry, in any of its pieces: carriage returns, which count
// for nothing, only move a '/' nearer the start, and a NUL only cuts the
// text shorter.
#pragma once

#include "calllog/late_slashes.h"

namespace callsum {

struct LineScan {
  const char* line;   // the start of a line that may hold an entry, or null
  const char* slash;  // a '/' DATE_SEARCH_START or more bytes into it, the first
                      // that does not plainly begin no date
  const char* rest;   // with no such line: the start of the last line begun
};

// Scans [begin, end), where begin is the start of a line. Passes over
// lines that are plainly no entry.
LineScan find_candidate_line(const char* begin, const char* end);

// True when the '/' of `scan`, in a buffer ending before `end`, plainly
// begins no date: the bytes up to the on-line time's place lie in the
// buffer and in the line's first piece, none of the nine after the '/'
// is a carriage return, and the '/' is not followed by the date's second
// '/' three places on and the on-line time's ':' nine places on. False
// when only the full judgement can tell.
bool is_plainly_no_entry(const LineScan& scan, const char* end);

}  // namespace callsum
