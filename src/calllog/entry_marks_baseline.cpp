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
// Defined in entry_marks_avx2.cpp. CALLSUM_AVX2 also guards each use below, so a build without it
// never refers to them.
std::ptrdiff_t scan_marks_avx2(const char* bytes, std::ptrdiff_t from, std::ptrdiff_t to,
                               std::uint64_t& marks);
LineScan scan_line_avx2(const char* bytes, int count);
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
  // andnot inverts its first operand: a carriage return counts unless the byte after it is a line
  // feed.
  __m128i moving = _mm_andnot_si128(equal(bytes + 1, '\n'), equal(bytes, '\r'));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(date, moving)));
}

// Each quarter comes back as 64 bits, so the shifts by 32 and 48 lose nothing: byte 50 of the
// block is bit 2 of the last quarter and ends as bit 50.
std::uint64_t marks_of(const char* block) {
  return marks_in_16(block) | marks_in_16(block + 16) << 16 | marks_in_16(block + 32) << 32 |
         marks_in_16(block + 48) << 48;
}

// The stops among the 16 bytes at `bytes`, bit i for byte i.
std::uint32_t stops_in_16(const char* bytes) {
  const __m128i stops =
      _mm_or_si128(_mm_or_si128(equal(bytes, '\n'), equal(bytes, '\r')), equal(bytes, '\0'));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(stops));
}

std::uint32_t stops_of(const char* step) {
  return stops_in_16(step) | stops_in_16(step + 16) << 16;
}

// The places among the 16 bytes at `bytes` where the heading's mark may
// begin, bit i for byte i.
std::uint32_t headings_in_16(const char* bytes) {
  __m128i places = equal(bytes, HEADING_MARK[HEADING_LETTERS[0]]);
  // A bit survives only where all three letters stand at their distances. The farthest load
  // reaches 17 + 15 = 32 bytes past `bytes`.
  for (int letter : {HEADING_LETTERS[1], HEADING_LETTERS[2]}) {
    places = _mm_and_si128(places, equal(bytes + letter, HEADING_MARK[letter]));
  }
  return static_cast<std::uint32_t>(_mm_movemask_epi8(places));
}

std::uint32_t headings_of(const char* step) {
  return headings_in_16(step) | headings_in_16(step + 16) << 16;
}
#else
std::uint64_t marks_of(const char* block) {
  std::uint64_t marks = 0;
  for (int i = 0; i < BLOCK; ++i) {
    // The one must be 64 bits wide, as i goes up to 63 and shifting a 32-bit value that far is
    // undefined.
    if (is_mark(block + i)) marks |= std::uint64_t{1} << i;
  }
  return marks;
}

std::uint32_t stops_of(const char* step) {
  std::uint32_t stops = 0;
  for (int i = 0; i < LINE_STEP; ++i) {
    if (is_stop(step[i])) stops |= std::uint32_t{1} << i;
  }
  return stops;
}

std::uint32_t headings_of(const char* step) {
  std::uint32_t places = 0;
  for (int i = 0; i < LINE_STEP; ++i) {
    if (may_begin_heading(step + i)) places |= std::uint32_t{1} << i;
  }
  return places;
}
#endif

#if defined(CALLSUM_AVX2)
// The static's initialiser asks the processor once and later calls read the stored answer.
// __builtin_cpu_init comes first, as a call made during static construction could otherwise
// precede the set-up that __builtin_cpu_supports relies on.
bool runs_avx2() {
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
  }();
  return avx2;
}
#endif

}  // namespace

std::ptrdiff_t scan_marks_baseline(const char* bytes, std::ptrdiff_t from, std::ptrdiff_t to,
                                   std::uint64_t& marks) {
  return scan_marks<marks_of>(bytes, from, to, marks);
}

// The last step may read past `count`, into the LINE_SCAN_SLACK bytes, and scan_line cuts back
// what it finds there: with a count of 40, a stop at 50 is returned as 40.
LineScan scan_line_baseline(const char* bytes, int count) {
  return scan_line<stops_of, headings_of>(bytes, count);
}

// The choice holds for the whole run, since runs_avx2 keeps its answer.
MarkScanner mark_scanner() {
#if defined(CALLSUM_AVX2)
  return runs_avx2() ? scan_marks_avx2 : scan_marks_baseline;
#else
  return scan_marks_baseline;
#endif
}

LineScanner line_scanner() {
#if defined(CALLSUM_AVX2)
  return runs_avx2() ? scan_line_avx2 : scan_line_baseline;
#else
  return scan_line_baseline;
#endif
}

}  // namespace callsum
