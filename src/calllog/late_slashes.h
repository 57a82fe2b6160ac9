// Finding the '/'s that stand DATE_SEARCH_START or more bytes into their
// line, the only ones that may begin a call's date, 64 bytes at a time
// with the widest vector instructions the processor runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace callsum {

constexpr int DATE_SEARCH_START = 46;

constexpr int BLOCK = 64;

// The most blocks one scan takes.
constexpr int RUN_BLOCKS = 64;

// A block with late '/'s in it. Bit i of a mask stands for byte i.
struct LateSlashes {
  std::ptrdiff_t offset;            // of the block, from where the search began
  std::uint64_t slashes;            // the late '/'s
  std::uint64_t line_feeds;         // of the block
  std::uint64_t line_feeds_before;  // of the block before it
};

// The line feeds of the block before the first, where a search begins
// at a line's start: bit 63 stands for a line feed just before it.
constexpr std::uint64_t LINE_FEEDS_BEFORE_START = std::uint64_t{1} << 63;

// Scans `count` (at most RUN_BLOCKS) whole blocks from `blocks`, the
// first of which lies `offset` bytes from where the search began.
// `line_feeds_before` holds the line feeds of the block before the
// first, and is set to those of the last. Writes the blocks with late
// '/'s to `found`, in order, and returns how many there are.
using BlockScanner = int (*)(const char* blocks, int count, std::ptrdiff_t offset,
                             std::uint64_t& line_feeds_before, LateSlashes* found);

// Runs on every processor.
int scan_blocks_baseline(const char* blocks, int count, std::ptrdiff_t offset,
                         std::uint64_t& line_feeds_before, LateSlashes* found);

// The quickest scanner this processor runs; the same result as the
// baseline.
BlockScanner block_scanner();

}  // namespace callsum
