// The mark scan with AVX2, built with it enabled; mark_scanner() runs it
// only on a processor that has it.
#include <immintrin.h>

#include <cstdint>

#include "calllog/entry_marks.h"
#include "calllog/entry_marks_loop.h"

namespace callsum {

// entry_marks.h declares neither of these, and entry_marks_baseline.cpp repeats both declarations,
// so a change to a signature has to be made in both files.
std::ptrdiff_t scan_marks_avx2(const char* bytes, std::ptrdiff_t from, std::ptrdiff_t to,
                               std::uint64_t& marks);
LineScan scan_line_avx2(const char* bytes, int count);

namespace {

__m256i load(const char* bytes) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

__m256i equal(const char* bytes, char byte) {
  return _mm256_cmpeq_epi8(load(bytes), _mm256_set1_epi8(byte));
}

// The compares at +3 and +9 load from shifted addresses, so bit i joins byte i with the bytes
// after it. For the upper half of a block the last byte read is 32 + 31 + 9 = 72, the end of the
// look ahead.
std::uint64_t marks_in_32(const char* bytes) {
  __m256i date =
      _mm256_and_si256(_mm256_and_si256(equal(bytes, '/'), equal(bytes + SECOND_SLASH_AT, '/')),
                       equal(bytes + TIME_COLON_AT, ':'));
  __m256i moving = _mm256_andnot_si256(equal(bytes + 1, '\n'), equal(bytes, '\r'));
  // Cast to 32 unsigned bits first: a mark at byte 31 makes the mask negative, and widened with
  // its sign it would put false marks in the block's other half.
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(date, moving)));
}

std::uint64_t marks_of(const char* block) {
  return marks_in_32(block) | marks_in_32(block + 32) << 32;
}

std::uint32_t stops_of(const char* step) {
  static_assert(LINE_STEP == 32, "one vector a step");
  const __m256i stops =
      _mm256_or_si256(_mm256_or_si256(equal(step, '\n'), equal(step, '\r')), equal(step, '\0'));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(stops));
}

// Candidates only: 'O', 'O' and 'E' at 0, 8 and 17 can match by chance, and recognise_entry
// searches for the whole mark.
std::uint32_t headings_of(const char* step) {
  __m256i places = equal(step, HEADING_MARK[HEADING_LETTERS[0]]);
  for (int letter : {HEADING_LETTERS[1], HEADING_LETTERS[2]}) {
    places = _mm256_and_si256(places, equal(step + letter, HEADING_MARK[letter]));
  }
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(places));
}

}  // namespace

LineScan scan_line_avx2(const char* bytes, int count) {
  return scan_line<stops_of, headings_of>(bytes, count);
}

std::ptrdiff_t scan_marks_avx2(const char* bytes, std::ptrdiff_t from, std::ptrdiff_t to,
                               std::uint64_t& marks) {
  return scan_marks<marks_of>(bytes, from, to, marks);
}

}  // namespace callsum
