// The mark scan with AVX2, built with it enabled; mark_scanner() runs it
// only on a processor that has it.
#include <immintrin.h>

#include <cstdint>

#include "calllog/entry_marks.h"
#include "calllog/entry_marks_loop.h"

namespace callsum {

std::ptrdiff_t scan_marks_avx2(const char* bytes, std::ptrdiff_t from, std::ptrdiff_t to,
                               std::uint64_t& marks);

namespace {

__m256i load(const char* bytes) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

__m256i equal(const char* bytes, char byte) {
  return _mm256_cmpeq_epi8(load(bytes), _mm256_set1_epi8(byte));
}

// Bit i of the result is set when a mark begins at bytes[i]. The shifted loads read past the 32
// bytes, so the block must have its look ahead behind it, which scan_marks checks before it asks
// for a block's marks.
std::uint64_t marks_in_32(const char* bytes) {
  __m256i date =
      _mm256_and_si256(_mm256_and_si256(equal(bytes, '/'), equal(bytes + SECOND_SLASH_AT, '/')),
                       equal(bytes + TIME_COLON_AT, ':'));
  __m256i moving = _mm256_andnot_si256(equal(bytes + 1, '\n'), equal(bytes, '\r'));
  // The cast must come before the widening: a mark at byte 31 makes the movemask negative, and
  // widening that int would set bits 32 to 63 as well.
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(date, moving)));
}

std::uint64_t marks_of(const char* block) {
  return marks_in_32(block) | marks_in_32(block + 32) << 32;
}

}  // namespace

std::ptrdiff_t scan_marks_avx2(const char* bytes, std::ptrdiff_t from, std::ptrdiff_t to,
                               std::uint64_t& marks) {
  return scan_marks<marks_of>(bytes, from, to, marks);
}

}  // namespace callsum
