#include "calllog/line_scan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "calllog/call_log.h"

namespace callsum {

namespace {

// The line feeds of a block before and of the block itself, as bits 0
// to 63 and 64 to 127 of one window.
__extension__ typedef unsigned __int128 Window;

int highest_bit(Window bits) {
  auto high = static_cast<std::uint64_t>(bits >> 64);
  return high != 0 ? 127 - __builtin_clzll(high)
                   : 63 - __builtin_clzll(static_cast<std::uint64_t>(bits));
}

// The start of the line holding `at`, no earlier than begin.
const char* line_start(const char* begin, const char* at) {
  while (at > begin && at[-1] != '\n') --at;
  return at;
}

// The start of the line holding the late '/' at byte `at` of a block.
const char* line_of(const char* begin, const LateSlashes& block, int at) {
  const char* bytes = begin + block.offset;
  Window line_feeds = Window{block.line_feeds} << 64 | block.line_feeds_before;
  Window earlier = line_feeds & ((Window{1} << (BLOCK + at)) - 1);
  if (earlier == 0) return line_start(begin, bytes - BLOCK);
  return bytes + (highest_bit(earlier) + 1 - BLOCK);
}

// The first late '/' of the blocks found that may begin a date, with its
// line; no line when each one plainly begins none.
LineScan first_possible_date(const char* begin, const char* end, const LateSlashes* found,
                             int count) {
  for (int i = 0; i < count; ++i) {
    for (std::uint64_t late = found[i].slashes; late != 0; late &= late - 1) {
      int at = __builtin_ctzll(late);
      LineScan scan{line_of(begin, found[i], at), begin + found[i].offset + at, nullptr};
      if (!is_plainly_no_entry(scan, end)) return scan;
    }
  }
  return LineScan{nullptr, nullptr, nullptr};
}

}  // namespace

LineScan find_candidate_line(const char* begin, const char* end) {
  const BlockScanner scan_blocks = block_scanner();
  const std::ptrdiff_t size = end - begin;
  const std::ptrdiff_t whole = size - size % BLOCK;
  std::uint64_t line_feeds_before = LINE_FEEDS_BEFORE_START;
  LateSlashes found[RUN_BLOCKS];
  // What a run scans beyond the line it finds is scanned again, so the
  // runs start short, for logs where calls follow one another, and grow
  // fourfold up to RUN_BLOCKS. Counted in offsets, as a pointer must
  // not step past the end.
  int run = 1;
  for (std::ptrdiff_t offset = 0; offset < whole;) {
    std::ptrdiff_t left = (whole - offset) / BLOCK;
    int blocks = left < run ? static_cast<int>(left) : run;
    // A run without any '/', as most are in many logs, needs only the
    // line feeds of its last block.
    const char* bytes = begin + offset;
    const std::ptrdiff_t last_block = offset + (blocks - 1) * BLOCK;
    int count = std::memchr(bytes, '/', static_cast<std::size_t>(blocks) * BLOCK) != nullptr
                    ? scan_blocks(bytes, blocks, offset, line_feeds_before, found)
                    : scan_blocks(begin + last_block, 1, last_block, line_feeds_before, found);
    LineScan scan = first_possible_date(begin, end, found, count);
    if (scan.line != nullptr) return scan;
    offset += blocks * BLOCK;
    if (run < RUN_BLOCKS) run *= 4;
  }
  if (whole < size) {
    // The last bytes, scanned as a block filled up with NULs.
    char last[BLOCK] = {};
    std::memcpy(last, begin + whole, static_cast<std::size_t>(size - whole));
    int count = scan_blocks(last, 1, whole, line_feeds_before, found);
    LineScan scan = first_possible_date(begin, end, found, count);
    if (scan.line != nullptr) return scan;
  }
  return LineScan{nullptr, nullptr, line_start(begin, end)};
}

bool is_plainly_no_entry(const LineScan& scan, const char* end) {
  // The bytes up to the on-line time's ':' must lie in the buffer and in
  // the line's first piece, without a carriage return among them to move
  // the date's second '/' or the ':'. One before the first '/' makes no
  // difference: it moves all three nearer the start together.
  const char* colon = scan.slash + 9;
  if (end - scan.slash <= 9 || colon - scan.line >= PIECE_LIMIT) return false;
  if (std::memchr(scan.slash + 1, '\r', 9) != nullptr) return false;
  return scan.slash[3] != '/' || *colon != ':';
}

}  // namespace callsum
