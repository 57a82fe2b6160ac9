// The block scan with AVX2, built with it enabled; block_scanner() runs it
// only on a processor that has it.
#include <immintrin.h>

#include <cstdint>

#include "calllog/late_slashes.h"
#include "calllog/late_slashes_loop.h"

namespace callsum {

int scan_blocks_avx2(const char* blocks, int count, std::ptrdiff_t offset,
                     std::uint64_t& line_feeds_before, LateSlashes* found);

namespace {

std::uint64_t matches_in_32(const char* bytes, __m256i wanted) {
  __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(chunk, wanted)));
}

std::uint64_t matches(const char* block, char byte) {
  const __m256i wanted = _mm256_set1_epi8(byte);
  return matches_in_32(block, wanted) | matches_in_32(block + 32, wanted) << 32;
}

BlockMasks masks_of(const char* block) { return BlockMasks{matches(block, '/'), matches(block, '\n')}; }

}  // namespace

int scan_blocks_avx2(const char* blocks, int count, std::ptrdiff_t offset,
                     std::uint64_t& line_feeds_before, LateSlashes* found) {
  return scan_blocks<masks_of>(blocks, count, offset, line_feeds_before, found);
}

}  // namespace callsum
