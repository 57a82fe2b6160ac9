#include "calllog/line_scan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "calllog/call_log.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace callsum {

namespace {

constexpr int BLOCK = 64;

// Bit i is set when bytes[i] is the wanted byte.
std::uint64_t matches_in(const char* bytes, int count, char wanted) {
  std::uint64_t bits = 0;
  for (int i = 0; i < count; ++i) {
    if (bytes[i] == wanted) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

#if defined(__SSE2__)
inline std::uint64_t matches_in_16(const char* bytes, __m128i pattern) {
  __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, pattern)));
}

inline std::uint64_t matches_in_block(const char* bytes, char wanted) {
  const __m128i pattern = _mm_set1_epi8(wanted);
  return matches_in_16(bytes, pattern) | matches_in_16(bytes + 16, pattern) << 16 |
         matches_in_16(bytes + 32, pattern) << 32 | matches_in_16(bytes + 48, pattern) << 48;
}
#else
inline std::uint64_t matches_in_block(const char* bytes, char wanted) {
  return matches_in(bytes, BLOCK, wanted);
}
#endif

std::uint64_t matches(const char* bytes, int count, char wanted) {
  return count == BLOCK ? matches_in_block(bytes, wanted) : matches_in(bytes, count, wanted);
}

// The line feeds of the block before and of the block itself, as bits 0
// to 63 and 64 to 127 of one window.
__extension__ typedef unsigned __int128 Window;

int highest_bit(Window bits) {
  auto high = static_cast<std::uint64_t>(bits >> 64);
  return high != 0 ? 127 - __builtin_clzll(high)
                   : 63 - __builtin_clzll(static_cast<std::uint64_t>(bits));
}

// Before begin, which starts a line, stands as it were a line feed.
Window line_feeds_around(const char* begin, const char* block, int count) {
  std::uint64_t before = block == begin ? std::uint64_t{1} << 63 : matches_in_block(block - BLOCK, '\n');
  return Window{matches(block, count, '\n')} << 64 | before;
}

// The start of the line holding `at`, no earlier than begin.
const char* line_start(const char* begin, const char* at) {
  while (at > begin && at[-1] != '\n') --at;
  return at;
}

}  // namespace

LineScan find_candidate_line(const char* begin, const char* end) {
  constexpr Window NEAR = (Window{1} << DATE_SEARCH_START) - 1;
  const char* passed = begin;  // the lines before it are plainly no entries
  const std::ptrdiff_t size = end - begin;
  // Counted in offsets, as a pointer must not step past the end.
  for (std::ptrdiff_t offset = 0; offset < size; offset += BLOCK) {
    const char* block = begin + offset;
    int count = size - offset < BLOCK ? static_cast<int>(size - offset) : BLOCK;
    std::uint64_t slashes = matches(block, count, '/');
    if (slashes == 0) continue;
    Window line_feeds = line_feeds_around(begin, block, count);
    for (; slashes != 0; slashes &= slashes - 1) {
      int at = 64 + __builtin_ctzll(slashes);
      const char* slash = block + (at - 64);
      // A line feed among the bytes just before the '/' means it stands
      // too early in its line to begin a date.
      if (slash < passed || (line_feeds >> (at - DATE_SEARCH_START) & NEAR) != 0) continue;
      Window earlier = line_feeds & ((Window{1} << (at - DATE_SEARCH_START)) - 1);
      // Bit 63 stands for the line feed as it were before begin, so the
      // line starts no earlier than begin.
      const char* line = earlier == 0 ? line_start(begin, block - BLOCK)
                                      : block + (highest_bit(earlier) + 1 - BLOCK);
      LineScan scan{line, slash, nullptr};
      if (!is_plainly_no_entry(scan, end, passed)) return scan;
    }
  }
  return LineScan{nullptr, nullptr, line_start(passed, end)};
}

bool is_plainly_no_entry(const LineScan& scan, const char* end, const char*& next) {
  const char* line_feed =
      static_cast<const char*>(std::memchr(scan.slash, '\n', static_cast<std::size_t>(end - scan.slash)));
  if (line_feed == nullptr || line_feed - scan.line >= PIECE_LIMIT) return false;
  const char* checked_end = scan.slash + 10 < line_feed ? scan.slash + 10 : line_feed;
  if (std::memchr(scan.line, '\r', static_cast<std::size_t>(checked_end - scan.line)) != nullptr) {
    return false;
  }
  bool no_entry = scan.slash + 9 >= line_feed || scan.slash[3] != '/' || scan.slash[9] != ':';
  if (no_entry) next = line_feed + 1;
  return no_entry;
}

}  // namespace callsum
