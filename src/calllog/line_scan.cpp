#include "calllog/line_scan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "calllog/entry_marks.h"

namespace callsum {

namespace {

// The start of the line holding `at`, no earlier than begin.
const char* line_start(const char* begin, const char* at) {
  while (at > begin && at[-1] != '\n') --at;
  return at;
}

// Scans `bytes` from `offset` to `to` for a line that may be an entry
// and returns its start, or null with `offset` at the first block left
// unscanned. Byte i of `bytes` is byte `base` + i of the text that
// starts at `begin`. A date's '/' too early in its line makes none.
const char* first_marked_line(const char* begin, const char* bytes, std::ptrdiff_t base,
                              std::ptrdiff_t& offset, std::ptrdiff_t to) {
  const MarkScanner scan_marks = mark_scanner();
  for (;; offset += BLOCK) {
    std::uint64_t marks = 0;
    offset = scan_marks(bytes, offset, to, marks);
    if (marks == 0) return nullptr;
    for (; marks != 0; marks &= marks - 1) {
      const char* at = begin + base + offset + __builtin_ctzll(marks);
      const char* line = line_start(begin, at);
      if (*at == '\r' || at - line >= DATE_SEARCH_START) return line;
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
