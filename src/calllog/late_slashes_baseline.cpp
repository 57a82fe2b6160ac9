// The block scan for every processor: SSE2 where the target has it,
// otherwise a byte at a time. Also chooses the scanner at run time.
#include <cstdint>

#include "calllog/late_slashes.h"
#include "calllog/late_slashes_loop.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace callsum {

#if defined(CALLSUM_AVX2)
int scan_blocks_avx2(const char* blocks, int count, std::ptrdiff_t offset,
                     std::uint64_t& line_feeds_before, LateSlashes* found);
#endif

namespace {

#if defined(__SSE2__)
// Compares for equality alone, so a byte with its high bit set, such as 0xaf, is not taken for '/'
// (0x2f). The result fills the low 16 bits of a 64-bit word, which leaves room for the shifts in
// matches.
std::uint64_t matches_in_16(const char* bytes, __m128i wanted) {
  __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
}

std::uint64_t matches(const char* block, char byte) {
  const __m128i wanted = _mm_set1_epi8(byte);
  return matches_in_16(block, wanted) | matches_in_16(block + 16, wanted) << 16 |
         matches_in_16(block + 32, wanted) << 32 | matches_in_16(block + 48, wanted) << 48;
}
#else
std::uint64_t matches(const char* block, char byte) {
  std::uint64_t bits = 0;
  for (int i = 0; i < BLOCK; ++i) {
    // A match at byte 40 sets bit 40, so the one that is shifted must be 64 bits wide.
    if (block[i] == byte) bits |= std::uint64_t{1} << i;
  }
  return bits;
}
#endif

BlockMasks masks_of(const char* block) { return BlockMasks{matches(block, '/'), matches(block, '\n')}; }

}  // namespace

// `found` needs room for `count` entries even when few blocks have late '/'s, as scan_blocks
// writes a slot for every block. Passing the same line_feeds_before to the next run carries the
// line across the border between them.
int scan_blocks_baseline(const char* blocks, int count, std::ptrdiff_t offset,
                         std::uint64_t& line_feeds_before, LateSlashes* found) {
  return scan_blocks<masks_of>(blocks, count, offset, line_feeds_before, found);
}

BlockScanner block_scanner() {
#if defined(CALLSUM_AVX2)
  // Chosen once, on the first call. Comparing the result with scan_blocks_baseline tells which one
  // was taken.
  static const BlockScanner chosen = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? scan_blocks_avx2 : scan_blocks_baseline;
  }();
  return chosen;
#else
  return scan_blocks_baseline;
#endif
}

}  // namespace callsum
