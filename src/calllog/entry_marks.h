// Finding the bytes that may make a line a call entry, 64 at a time with
// the widest vector instructions the processor runs. A line without any
// of them is no entry, in any of its pieces.
//
// A mark is either
// - a '/' with another '/' three bytes on and a ':' nine bytes on, as
//   the first '/' of a call's date stands before its on-line time; or
// - a carriage return before any byte but a line feed: dropped from a
//   piece, it moves the bytes after it nearer the line's start, where
//   they may join a date's first bytes.
// A carriage return just before a line feed moves only the line feed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace callsum {

constexpr int BLOCK = 64;

// The bytes after a block that its marks depend on.
constexpr int LOOK_AHEAD = 9;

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

// The quickest scanner this processor runs; the same result as the
// baseline.
MarkScanner mark_scanner();

}  // namespace callsum
