// The mark scan for every processor: SSE2 where the target has it,
// otherwise a byte at a time. Also chooses the scanner at run time.
#include <cstdint>

#include "calllog/entry_marks.h"
#include "calllog/entry_marks_loop.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace callsum {

#if defined(CALLSUM_AVX2)
std::ptrdiff_t scan_marks_avx2(const char* bytes, std::ptrdiff_t from, std::ptrdiff_t to,
                               std::uint64_t& marks);
#endif

namespace {

#if defined(__SSE2__)
__m128i load(const char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

__m128i equal(const char* bytes, char byte) {
  return _mm_cmpeq_epi8(load(bytes), _mm_set1_epi8(byte));
}

std::uint64_t marks_in_16(const char* bytes) {
  __m128i date =
      _mm_and_si128(_mm_and_si128(equal(bytes, '/'), equal(bytes + SECOND_SLASH_AT, '/')),
                    equal(bytes + TIME_COLON_AT, ':'));
  // The andnot complements its first operand, so this leaves each carriage return whose next byte
  // is no line feed: of two before a line feed, the first counts and the second does not.
  __m128i moving = _mm_andnot_si128(equal(bytes + 1, '\n'), equal(bytes, '\r'));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(date, moving)));
}

std::uint64_t marks_of(const char* block) {
  // Byte 37 of the block is bit 5 of the third sixteen, and the shift by 32 puts it back at bit
  // 37.
  return marks_in_16(block) | marks_in_16(block + 16) << 16 | marks_in_16(block + 32) << 32 |
         marks_in_16(block + 48) << 48;
}
#else
std::uint64_t marks_of(const char* block) {
  std::uint64_t marks = 0;
  for (int i = 0; i < BLOCK; ++i) {
    // The one is 64 bits wide because i reaches 63, past the width of an int.
    if (is_mark(block + i)) marks |= std::uint64_t{1} << i;
  }
  return marks;
}
#endif

}  // namespace

std::ptrdiff_t scan_marks_baseline(const char* bytes, std::ptrdiff_t from, std::ptrdiff_t to,
                                   std::uint64_t& marks) {
  return scan_marks<marks_of>(bytes, from, to, marks);
}

MarkScanner mark_scanner() {
#if defined(CALLSUM_AVX2)
  // The local static is set on the first call and only read after it. __builtin_cpu_init comes
  // first because __builtin_cpu_supports reads what it fills in, which matters if this runs before
  // the program's constructors have.
  static const MarkScanner chosen = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? scan_marks_avx2 : scan_marks_baseline;
  }();
  return chosen;
#else
  return scan_marks_baseline;
#endif
}

}  // namespace callsum
