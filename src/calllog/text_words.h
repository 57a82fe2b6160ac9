// Text read eight bytes at a time, the one case folding of the log's
// names and of the answers typed, and the digits of dates and times:
// shared by the reader's scan, the window, the name match, the ordering,
// the timing and the dialogue.
#pragma once

#include <cstdint>

namespace callsum {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of `count` digits at `text`, or -1 unless all are digits;
// nothing after the first that is not a digit is read.
inline int digits_value(const char* text, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    if (!is_digit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Only the letters a to z have another case.
inline int folded(int code) { return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code; }

// `folded` for each byte of a word at once, in either order of bytes.
inline std::uint64_t folded_word(std::uint64_t word) {
  constexpr std::uint64_t ONES = 0x0101010101010101u;
  constexpr std::uint64_t HIGH = 0x8080808080808080u;
  // The low seven bits of each byte plus a constant set the byte's high
  // bit from 'a' on, and from past 'z' on; no sum carries into the next
  // byte.
  std::uint64_t low = word & ~HIGH;
  std::uint64_t from_a = low + ONES * (0x80 - 'a');
  std::uint64_t past_z = low + ONES * (0x80 - 'z' - 1);
  std::uint64_t letters = from_a & ~past_z & ~word & HIGH;
  return word ^ (letters >> 2);  // 0x80 >> 2 is the bit of the small letters
}

inline std::uint64_t byte_at(const char* bytes, int i) {
  return static_cast<unsigned char>(bytes[i]);
}

// The eight bytes from `bytes` as one word, the first in the lowest bits
// on every host. The compilers read either expression as one load, and a
// byte swap where the host's order is the other one.
inline std::uint64_t low_first_word(const char* bytes) {
  return byte_at(bytes, 0) | byte_at(bytes, 1) << 8 | byte_at(bytes, 2) << 16 |
         byte_at(bytes, 3) << 24 | byte_at(bytes, 4) << 32 | byte_at(bytes, 5) << 40 |
         byte_at(bytes, 6) << 48 | byte_at(bytes, 7) << 56;
}

// The same, the first byte the highest: a number that orders as the
// bytes do.
inline std::uint64_t high_first_word(const char* bytes) {
  return byte_at(bytes, 0) << 56 | byte_at(bytes, 1) << 48 | byte_at(bytes, 2) << 40 |
         byte_at(bytes, 3) << 32 | byte_at(bytes, 4) << 24 | byte_at(bytes, 5) << 16 |
         byte_at(bytes, 6) << 8 | byte_at(bytes, 7);
}

// Whether the bytes of `word` (read first byte lowest) that `places`
// marks with 0xff are all digits: each is 3 in its high half, and stays
// so when 6 is added.
inline bool all_digits(std::uint64_t word, std::uint64_t places) {
  constexpr std::uint64_t HIGH_HALVES = 0xf0f0f0f0f0f0f0f0u;
  const std::uint64_t threes = places & 0x3030303030303030u;
  return (word & places & HIGH_HALVES) == threes &&
         ((word + (places & 0x0606060606060606u)) & places & HIGH_HALVES) == threes;
}

// The two digits at byte `at` of such a word, as a number.
inline int digit_pair(std::uint64_t word, int at) {
  return static_cast<int>((word >> (8 * at)) & 0xf) * 10 +
         static_cast<int>((word >> (8 * at + 8)) & 0xf);
}

}  // namespace callsum
