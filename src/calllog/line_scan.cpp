#include "calllog/line_scan.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "calllog/entry_marks.h"
#include "calllog/text_words.h"

namespace callsum {

namespace {

// The high bit of each byte of `word` that is a line feed, and no other
// bit.
std::uint64_t line_feeds_in(std::uint64_t word) {
  constexpr std::uint64_t LOW_SEVEN = 0x7f7f7f7f7f7f7f7fu;
  std::uint64_t x = word ^ 0x0a0a0a0a0a0a0a0au;  // a line feed becomes 0
  return ~(((x & LOW_SEVEN) + LOW_SEVEN) | x | LOW_SEVEN);
}

// The start of the line holding `at`, no earlier than begin. Where calls
// follow one another it is begin itself, which one memchr tells;
// otherwise the search goes back eight bytes at a time, as the line may
// begin far back.
const char* line_start(const char* begin, const char* at) {
  if (std::memchr(begin, '\n', static_cast<std::size_t>(at - begin)) == nullptr) return begin;
  for (; at - begin >= 8; at -= 8) {
    std::uint64_t line_feeds = line_feeds_in(low_first_word(at - 8));
    if (line_feeds != 0) return at - 8 + (63 - std::countl_zero(line_feeds)) / 8 + 1;
  }
  while (at > begin && at[-1] != '\n') --at;
  return at;
}

// Scans `bytes` from `offset` to `to` for a line that may be an entry
// and returns its start, or null with `offset` at the first block left
// unscanned. Byte i of `bytes` is byte `base` + i of the text that
// starts at `begin`. A mark too early in its line makes none.
const char* first_marked_line(const char* begin, const char* bytes, std::ptrdiff_t base,
                              std::ptrdiff_t& offset, std::ptrdiff_t to) {
  const MarkScanner scan_marks = mark_scanner();
  for (;; offset += BLOCK) {
    std::uint64_t marks = 0;
    offset = scan_marks(bytes, offset, to, marks);
    if (marks == 0) return nullptr;
    for (; marks != 0; marks &= marks - 1) {
      const char* at = begin + base + offset + std::countr_zero(marks);
      const char* line = line_start(begin, at);
      if (at - line >= DATE_SEARCH_START) return line;
    }
  }
}

}  // namespace

const char* next_line_to_judge(const char* begin, const char* end) {
  const std::ptrdiff_t size = end - begin;
  std::ptrdiff_t offset = 0;
  const char* line = first_marked_line(begin, begin, 0, offset, size);
  if (line != nullptr) return line;
  // The last bytes, too few for the scan's look ahead, are scanned in a
  // copy filled up with line feeds, which make no mark.
  char last[2 * BLOCK + LOOK_AHEAD];
  std::memset(last, '\n', sizeof last);
  std::memcpy(last, begin + offset, static_cast<std::size_t>(size - offset));
  std::ptrdiff_t last_offset = 0;
  line = first_marked_line(begin, last, offset, last_offset, sizeof last);
  return line != nullptr ? line : line_start(begin, end);
}

}  // namespace callsum
