// Finding the bytes that may make a line a call entry, 64 at a time: with
// AVX2 where the build has it and the processor runs it, else with SSE2
// where the target has it, else a byte at a time. A line without any of
// them is no entry, in any of its pieces.
//
// A mark is either
// - a '/' with another '/' and a ':' at the places after it where a
//   call's date has its second '/' and its on-line time its ':'; or
// - a carriage return before any byte but a line feed: dropped from a
//   piece, it moves the bytes after it nearer the line's start, where
//   they may join a date's first bytes.
// A carriage return just before a line feed moves only the line feed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calllog/entry_rule.h"

namespace callsum {

constexpr int BLOCK = 64;

// The bytes after a block that its marks depend on.
constexpr int LOOK_AHEAD = TIME_COLON_AT;
static_assert(TIME_COLON_AT > SECOND_SLASH_AT, "the time's ':' is the last byte a mark reads");

// Whether the byte at `at` is a mark, one byte at a time; reads at[0] to
// at[LOOK_AHEAD].
inline bool is_mark(const char* at) {
  bool date = at[0] == '/' && at[SECOND_SLASH_AT] == '/' && at[TIME_COLON_AT] == ':';
  bool moving = at[0] == '\r' && at[1] != '\n';
  return date || moving;
}

// Scans the blocks of `bytes` from offset `from`, as long as a block and
// its LOOK_AHEAD bytes lie before offset `to`. Returns the offset of the
// first block with marks and sets `marks` to them, bit i standing for
// byte i; or, with `marks` set to 0, the offset of the first block left
// unscanned.
using MarkScanner = std::ptrdiff_t (*)(const char* bytes, std::ptrdiff_t from, std::ptrdiff_t to,
                                       std::uint64_t& marks);

// Runs on every processor.
std::ptrdiff_t scan_marks_baseline(const char* bytes, std::ptrdiff_t from, std::ptrdiff_t to,
                                   std::uint64_t& marks);

// The AVX2 scanner where the build has it and this processor runs it,
// otherwise the baseline; the same result either way.
MarkScanner mark_scanner();

// One pass over a line's first `count` bytes: `stop`, the offset of the
// first line feed, carriage return or NUL, or `count` where there is
// none; and `heading`, the first offset before `stop` where the column
// heading's mark may begin (its HEADING_LETTERS at their places), or
// `stop` where it can begin nowhere before.
struct LineScan {
  int stop;
  int heading;
};

// A step of the scan, and the bytes past `count` it may read: up to the
// next multiple of LINE_STEP, and the reach of the heading's letters
// after them.
constexpr int LINE_STEP = 32;
constexpr int LINE_SCAN_SLACK = LINE_STEP + HEADING_REACH;

// The line scan's rules one byte at a time: whether the byte ends a
// line's text, and whether the heading's mark may begin at `at` (reads
// at[0] to at[HEADING_REACH]).
inline bool is_stop(char byte) { return byte == '\n' || byte == '\r' || byte == '\0'; }

inline bool may_begin_heading(const char* at) {
  for (int letter : HEADING_LETTERS) {
    if (at[letter] != HEADING_MARK[letter]) return false;
  }
  return true;
}

using LineScanner = LineScan (*)(const char* bytes, int count);

LineScan scan_line_baseline(const char* bytes, int count);

// The AVX2 line scan or the baseline, chosen as the mark scanner is.
LineScanner line_scanner();

}  // namespace callsum
